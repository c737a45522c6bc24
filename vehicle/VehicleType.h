#pragma once
#include <cstdint>

namespace Velk {

// A classification tag only; no logic branches on it.
enum class VehicleType : std::int32_t {
    None = 0,
    Car = 1,
    CarWithTrailer = 2,
    Truck = 3,
    Trailer = 4,
    TruckWithTrailer = 5,
};

}  // namespace Velk
