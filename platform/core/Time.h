#pragma once
#include <cstdint>

namespace platform {

struct TimeState {
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float fixedDelta = 0.02f;
    float maxDelta = 1.0f / 3.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtime = 0.0;
    double levelLoadTime = 0.0;
    double gameSecondsBeforeRestart = 0.0;  // game time taken away by World::RestartClocks
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
};

// The engine clocks. The main loop advances them; game code reads them.
// Inside a physics step DeltaTime() is the fixed step.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime() { return s.unscaledDelta; }
    static float FixedDeltaTime() { return s.fixedDelta; }
    static void SetFixedDeltaTime(float seconds);
    static float MaximumDeltaTime() { return s.maxDelta; }
    static void SetMaximumDeltaTime(float seconds);
    static float TimeScale() { return s.timeScale; }
    static void SetTimeScale(float scale);
    // Scaled seconds since start-up (at the current frame or physics step).
    static double GameTime() { return s.inFixedStep ? s.fixedTime : s.time; }
    // Game time that never restarts: for stamps that outlive a scene (an ad's cooldown).
    static double GameTimeSinceStartup() { return GameTime() + s.gameSecondsBeforeRestart; }
    static double UnscaledTime() { return s.unscaledTime; }
    static double FixedTime() { return s.fixedTime; }
    // Wall-clock seconds since start-up (advanced by the loop's real clock).
    static double RealtimeSinceStartup() { return s.realtime; }
    static double TimeSinceLevelLoad() { return GameTime() - s.levelLoadTime; }
    static std::int64_t FrameCount() { return s.frameCount; }
    static std::int64_t FixedStepCount() { return s.fixedStepCount; }
    // How far game time has run past the last physics step, in steps (0..1): the blend
    // factor for drawing bodies between their last two simulated poses.
    static float FixedStepFraction() {
        double f = s.fixedDelta > 0.0f ? (s.time - s.fixedTime) / s.fixedDelta : 0.0;
        return f <= 0.0 ? 0.0f : f >= 1.0 ? 1.0f : static_cast<float>(f);
    }
    static bool InFixedTimeStep() { return s.inFixedStep; }
    // -1 means "as fast as the platform allows".
    static int TargetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }

    // Used by the main loop and tests only.
    using State = TimeState;
    static State& Mutable() { return s; }
    static void Reset() { s = State{}; }

private:
    static State s;
};

}  // namespace platform
