#pragma once
// "CrashTest": a yard to wreck the cars in — a concrete wall ahead of the
// start, a pole, a steel container, a ramp to jump and a row of boxes. F2
// repairs the car. In a run of fixed length (--frames, as screenshots use)
// the car drives itself into the wall and a camera watches its front.
namespace platform {
class World;
}

namespace Game {

struct CrashTestScene {
    static constexpr const char* SceneName = "CrashTest";
    // The wall's face, across the lane ahead of the start at z = 0.
    static constexpr float WallZ = 45.0f;

    static void Register(platform::World& world);
    static void Build();
};

}  // namespace Game
