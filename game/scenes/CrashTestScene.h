#pragma once
// "CrashTest": a yard to wreck the cars in — a concrete wall ahead of the
// start, a pole, a steel container, a ramp to jump and a row of boxes. F2
// repairs the car. In a run of fixed length (--frames, as screenshots use)
// the car is launched into the wall at HitSpeedKmh, a camera watches its
// front and, after the hit, the parts on the ground; the log names them.
namespace platform {
class World;
}

namespace Game {

struct CrashTestScene {
    static constexpr const char* SceneName = "CrashTest";
    // The wall's face, across the lane ahead of the start at z = 0.
    static constexpr float WallZ = 45.0f;
    // The scripted run: on the springs, then pulled up to the hit speed.
    static constexpr float SettleSeconds = 0.5f;
    static constexpr float HitSpeedKmh = 90.0f;
    static constexpr float LaunchPull = 14.0f;  // m/s², reaches 90 km/h in 1.8 s and 23 m

    static void Register(platform::World& world);
    static void Build();
};

}  // namespace Game
