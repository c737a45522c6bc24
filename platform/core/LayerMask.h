#pragma once
#include <cstdint>

namespace platform {

// A set of physics layers, bit n standing for layer n (0 to 31).
struct LayerMask {
    std::int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::int32_t v) : value(v) {}
    constexpr operator std::int32_t() const { return value; }
};

}  // namespace platform
