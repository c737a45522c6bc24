#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class StartupPhase {
    BeforeSplashScreen,  // first thing, before any window or scene
    BeforeSceneLoad,     // before the first scene loads
    AfterSceneLoad,      // right after the first scene has loaded
};

// Code that must run at a fixed point of start-up, registered before Run.
class StartupHooks {
public:
    static void Register(StartupPhase phase, std::string name, std::function<void()> hook);
    // Runs the phase's hooks in registration order; a failing hook is logged and skipped.
    static void Run(StartupPhase phase);
    static void Clear();
};

}  // namespace platform
