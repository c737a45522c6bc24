#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velk {

enum class GroundType : std::int32_t {
    Default = 0,
    Asphalt = 1,
    Ground = 2,
    Sand = 3,
    Gravel = 4,
    Dirt = 5,
    Desert = 6,
};

std::string ToString(GroundType type);
// Exact names as above; nullopt for anything else.
std::optional<GroundType> ParseGroundType(std::string_view name);

}  // namespace Velk
