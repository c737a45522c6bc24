#pragma once
// The place a level is set in, as content/themes/<name>.json describes it:
// sky, fog and sun, the ground around the track, what bounds the road, the
// colours of the track and the scenery standing along it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/GroundTextures.h"
#include "platform/storage/Json.h"

namespace Game {

struct ThemeProp {
    enum class Type { Grandstand, Floodlight, TyreStack, Crane, ContainerYard, Warehouse, ScrapHeap, WreckingCrane, Cargo };
    Type type = Type::Grandstand;
    float start = 0.0f;    // first one along the track (m)
    float every = 100.0f;  // spacing along the track (m)
    float offset = 8.0f;   // from the road's edge outwards (m)
    int side = 0;          // -1 left, 1 right, 0 both (alternating when `every` is short)
};

struct TerrainLayerDesc {
    platform::GroundPattern pattern = platform::GroundPattern::Grass;
    float tile = 6.0f;  // metres per repeat
};

struct LevelTheme {
    // What keeps a car on the road.
    enum class Edge {
        Barrier,  // concrete barriers on a field
        Pier,     // a deck over water, bollards on its edge
        Canyon,   // rock walls
    };
    std::string name;
    Edge edge = Edge::Barrier;

    platform::Color skyTop{0.3f, 0.48f, 0.78f, 1}, horizon{0.74f, 0.8f, 0.88f, 1};
    float clouds = 0.4f;  // share of the sky under cloud, 0..1
    platform::Color fogColor{0.74f, 0.8f, 0.88f, 1};
    float fogDensity = 0.0025f;
    platform::Color ambient{0.4f, 0.43f, 0.5f, 1};
    float sunPitch = 45.0f, sunYaw = -30.0f;  // degrees
    platform::Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.15f;

    // Ground layers: near the road, the open field, patches, the far slopes.
    std::vector<TerrainLayerDesc> layers;
    float hills = 20.0f;  // height of the far ground (m); canyons rise this high at their walls
    platform::Color water{0.1f, 0.28f, 0.38f, 1};

    platform::Color road{0.55f, 0.55f, 0.57f, 1}, line{0.95f, 0.95f, 0.9f, 1}, kerb{0.82f, 0.16f, 0.12f, 1};
    platform::Color barrier{0.72f, 0.71f, 0.68f, 1}, accent{0.9f, 0.2f, 0.12f, 1}, ramp{0.86f, 0.62f, 0.16f, 1};
    platform::Color rock{0.55f, 0.42f, 0.32f, 1};

    std::vector<ThemeProp> props;

    static std::optional<LevelTheme> FromJson(const platform::JsonValue& json, const std::string& source,
                                              std::vector<std::string>* errors = nullptr);
    // content/themes/<name>.json; nullopt (errors naming file and field logged) when bad or missing.
    static std::optional<LevelTheme> Load(std::string_view name);
};

}  // namespace Game
