#pragma once
// "TestTrack": a place to try the cars — a long straight, a skid pad, a 10 %
// slope, ramps, crates, grass and a two-surface terrain patch.
namespace platform {
class World;
}

namespace Game {

struct TestTrack {
    static constexpr const char* SceneName = "TestTrack";
    // The straight runs along +z from the start line at z = 0; its centre line is x = 0.
    static constexpr float StraightLength = 1000.0f;
    static constexpr float StraightWidth = 16.0f;

    static void Register(platform::World& world);
    // Builds the scene into the scene being loaded (tests call it directly).
    static void Build();
    // How far along the straight a point is, 0..1.
    static float Completion(float z);
};

}  // namespace Game
