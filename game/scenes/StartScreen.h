#pragma once
// The start screen: the unlocked cars to pick from and the levels of the
// unlocked modes to start. Stays as the developer's quick start (F4; F2 repairs the car).
#include "platform/scene/Component.h"

namespace Game {

class StartScreen : public platform::Behaviour {
public:
    // Builds the screen into the scene being loaded.
    static void Build();
    // Points the run at a level of the active mode list and loads its scene;
    // false (logged) when there is no such level.
    static bool StartLevel(int modeId, int levelNumber);
    static bool IsModeUnlocked(int trackID);
};

// Opens the start screen from anywhere on F4; lives across scene loads.
class StartScreenKey : public platform::Behaviour {
public:
    static void Install();
    void Update() override;
};

}  // namespace Game
