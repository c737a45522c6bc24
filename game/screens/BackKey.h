#pragma once
// Escape on a desktop, Back on a phone. Each screen says what the key does
// there with a BackAction (the map goes back to the garage, a level opens its
// pause panel); where no screen does, the key asks whether to quit the game.
#include <functional>

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

namespace Game {

struct Screens {
    static constexpr const char* kGarage = "Garage";
    static constexpr const char* kMap = "Map";
    // The garage scene, or the developer start screen while there is none.
    static const char* Garage();
};

class BackAction : public platform::Behaviour {
public:
    // Runs when the key is pressed while this action is the newest enabled one.
    std::function<void()> action;
    // Higher wins over lower (a panel open over its screen).
    int priority = 0;
};

class QuitDialog : public platform::Behaviour {
public:
    static constexpr const char* kConfirm = "ConfirmQuit";
    static constexpr const char* kCancel = "CancelQuit";

    // Shows the dialog (built on first use, kept across scenes); the game is
    // frozen while it is open.
    static void Open();
    static void Close();
    static bool IsOpen();
    // Set by tests: what confirming does instead of quitting.
    static inline std::function<void()> onConfirm;

    void OnDestroy() override;

private:
    float timeScaleBefore_ = 1.0f;
    bool audioPausedBefore_ = false;
};

class BackKey : public platform::Behaviour {
public:
    // One object that lives across scene loads; a second call does nothing.
    static void Install();
    // What a press does now (the key's handler, also for tests).
    static void Press();
    void Update() override;
};

}  // namespace Game
