#pragma once
// Small helpers shared by the vehicle, damage, AI, camera and HUD code.
// All allocation-free.
#include <cstdint>
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Vector3.h"

namespace Velk {

struct MaskExtentions {
    // Layers wrap modulo 32, so layer 33 tests bit 1 and -1 tests bit 31.
    static bool LayerInMask(platform::LayerMask mask, int layer) {
        auto bits = static_cast<std::uint32_t>(mask.value);
        return ((bits >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0;
    }
};

struct VectorExtentions {
    // Projected onto the horizontal plane (world up is Y).
    static platform::Vector3 ZeroHeight(platform::Vector3 v) { return {v.x, 0.0f, v.z}; }
};

struct ActionExtentions {
    // Raises the event if anyone listens; an event nobody listens to (or a null
    // one) is a no-op, never an error.
    template <typename... Args, typename... P>
    static void SafeInvoke(platform::Event<Args...>& e, P&&... p) {
        if (e.HasSubscribers()) e.Invoke(std::forward<P>(p)...);
    }
    template <typename... Args, typename... P>
    static void SafeInvoke(platform::Event<Args...>* e, P&&... p) {
        if (e) SafeInvoke(*e, std::forward<P>(p)...);
    }
};

}  // namespace Velk
