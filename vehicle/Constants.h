#pragma once
#include <cstdint>

namespace Velk {

// Speeds are metres per second inside the vehicle code; these turn them into
// the figures shown to the player.
struct C {
    static constexpr float KPHMult = 3.6f;
    static constexpr float MPHMult = 2.2369363f;
};

enum class MeasurementSystem : std::int32_t { KM = 0, Mile = 1 };

// A physics layer index (0 to 31), usable wherever a plain int layer is wanted.
struct Layer {
    std::int32_t value = 0;

    constexpr Layer() = default;
    constexpr Layer(std::int32_t v) : value(v) {}
    constexpr operator std::int32_t() const { return value; }
};

}  // namespace Velk
