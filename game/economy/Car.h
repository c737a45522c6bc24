#pragma once
// Car types for content lookups (pictures, recommendations, rival cars). Cars
// themselves are identified by their vehicle name.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

enum class Car { Velk86_Stock = 0, ZUV_4x4 = 1, S34_Race = 2, Sport = 3, Van = 4, Suv = 5 };

inline constexpr std::array<std::string_view, 6> kCarTypeNames{"Velk86_Stock", "ZUV_4x4", "S34_Race",
                                                              "Sport",        "Van",     "Suv"};

inline std::string ToString(Car car) {
    auto i = static_cast<std::size_t>(car);
    return i < kCarTypeNames.size() ? std::string(kCarTypeNames[i]) : std::to_string(static_cast<int>(car));
}

inline std::optional<Car> CarFromString(std::string_view name) {
    for (std::size_t i = 0; i < kCarTypeNames.size(); ++i)
        if (kCarTypeNames[i] == name) return static_cast<Car>(i);
    return std::nullopt;
}

}  // namespace Game
