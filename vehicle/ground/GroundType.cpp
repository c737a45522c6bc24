/*
 * Converts surface types to names and back through one shared table, so both directions agree. A
 * new enum value needs a row here, and the array size raised to match.
 */
#include "vehicle/ground/GroundType.h"

#include <array>
#include <utility>

namespace Velk {

namespace {
constexpr std::array<std::pair<GroundType, std::string_view>, 7> kNames{{
    {GroundType::Default, "Default"},
    {GroundType::Asphalt, "Asphalt"},
    {GroundType::Ground, "Ground"},
    {GroundType::Sand, "Sand"},
    {GroundType::Gravel, "Gravel"},
    {GroundType::Dirt, "Dirt"},
    {GroundType::Desert, "Desert"},
}};
}  // namespace

std::string ToString(GroundType type) {
    for (const auto& [t, n] : kNames)
        if (t == type) return std::string(n);
    // A value without a row becomes its number, such as "9", which ParseGroundType doesn't accept
    // back.
    return std::to_string(static_cast<int>(type));
}

std::optional<GroundType> ParseGroundType(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (n == name) return t;
    return std::nullopt;
}

}  // namespace Velk
