#pragma once
// Level scenes: one per level of the modes, each built from its track file,
// with the player's rig, every drivable car (inactive) and the run controller.
#include <string>
#include <vector>

#include "game/world/LevelTheme.h"

namespace platform {
class World;
}

namespace Game {

struct Level;
struct LevelTrack;
class Checkpoint;

struct LevelScene {
    static constexpr const char* OverlayScene = "Overlay";
    static constexpr const char* FinishScene = "Finish";
    // Until the garage exists the start screen stands in for it.
    static constexpr const char* GarageScene = "StartScreen";

    // Registers every level scene named in the modes.
    static void RegisterAll(platform::World& world);
    // Builds the level into the scene being loaded.
    static void Build(const Level& level, const LevelTrack& track);
    // Only the level's place (sky, scenery, the track's pieces), without cars
    // or a run: what a picture of the level shows.
    static void BuildView(const Level& level, const LevelTrack& track);

private:
    static LevelTheme LoadTheme(const Level& level, const LevelTrack& track);
    static std::vector<Checkpoint*> BuildPlace(const Level& level, const LevelTrack& track, const LevelTheme& theme,
                                               bool forRun);
};

}  // namespace Game
