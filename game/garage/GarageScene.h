#pragma once
// "Garage": the cars on a turntable, the shop panel, the three upgrade
// panels, the coin counter and the way to the map.
namespace platform {
class World;
}

namespace Game {

struct GarageScene {
    static constexpr const char* Name = "Garage";
    static constexpr const char* MapScene = "Map";

    static void Register(platform::World& world);
    // Builds the garage into the scene being built.
    static void Build();
};

}  // namespace Game
