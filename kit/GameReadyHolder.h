#pragma once
// A persistent object that stands for "the game is not ready yet": the first
// scene the player can use releases it through its GameReadyActivator, and
// whoever waits on the game being ready (a store SDK, a loading cover)
// listens to onReady or asks IsReady().
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace RuvuveroderadUra {

class GameReadyHolder : public platform::Behaviour {
public:
    bool called = false;
    float destroyDelay = 1.0f;  // seconds, real time, from the release to the object's end

    static inline platform::Event<> onReady;
    // Whether a holder has been released in this run.
    static bool IsReady();
    // A persistent holder, made at start-up.
    static GameReadyHolder& Install();

    void OnEnable() override;
    // Releases the holder: the first call only.
    void Call();

private:
    platform::Routine DestroyLater();
    static inline bool ready_ = false;
};

// Releases the holder when its scene starts.
class GameReadyActivator : public platform::Behaviour {
public:
    void Start() override;
};

}  // namespace RuvuveroderadUra
