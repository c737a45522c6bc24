#pragma once
// Level scenes: one per level of the modes, each built from its track file,
// with the player's rig, every drivable car (inactive) and the run controller.
#include <string>

namespace platform {
class World;
}

namespace Game {

struct Level;
struct LevelTrack;

struct LevelScene {
    static constexpr const char* OverlayScene = "Overlay";
    static constexpr const char* FinishScene = "Finish";
    // Until the garage exists the start screen stands in for it.
    static constexpr const char* GarageScene = "StartScreen";

    // Registers every level scene named in the modes.
    static void RegisterAll(platform::World& world);
    // Builds the level into the scene being loaded.
    static void Build(const Level& level, const LevelTrack& track);
};

}  // namespace Game
