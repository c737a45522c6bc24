#pragma once
// Freezes the game while a full-screen ad is up: time scale 0 and all audio
// paused. A pause that finds the game already frozen (a pause menu) is
// counted instead, and as many later resumes are swallowed, so the ad never
// unfreezes a game someone else froze.
namespace RuvuveroderadUra::Advertisement {

class PauseManager {
public:
    static void Pause();
    static void Resume();

    // Pauses that found the game already paused and have not been answered by a resume.
    static int PauseCount();
    // Tests: back to no outstanding pauses, without touching the clock.
    static void ResetForTesting();
};

}  // namespace RuvuveroderadUra::Advertisement
