#pragma once
// The engine's start-up splash is stopped before it shows: the game opens
// on its own loading screen.

namespace RuvuveroderadUra {

class SkipSplash {
public:
    // Run in the start-up phase before the splash screen.
    static void BeforeSplashScreen();
    // Whether the skip was asked for in this process.
    static bool Requested();
    static void ResetForTesting();
};

}  // namespace RuvuveroderadUra
