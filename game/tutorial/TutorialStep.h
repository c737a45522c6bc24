#pragma once
// The guided steps that lead a player through the screens: each shows a
// highlight on one button and ends when the player presses it.
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
}  // namespace platform

namespace Game::Scripts::Tutorial {

class TutorialStep : public platform::Behaviour {
public:
    platform::Event<> OnStepCompleted;

    // Shows the step and waits for its button; a step that cannot start yet stays pending.
    virtual void StartStep() = 0;
    // Hides the step and raises OnStepCompleted.
    virtual void EndStep() = 0;
    // Started and not yet ended.
    bool IsRunning() const { return running_; }

protected:
    bool running_ = false;
};

class ClickOnlyOneButtonStep : public TutorialStep {
public:
    platform::Ref<platform::Button> button;
    platform::Ref<platform::GameObject> gameObjectToEnable;  // the highlight shown during the step
    platform::Ref<platform::GameObject> onlyIfActive;        // must be active for the step to start
    bool _hasOutline = true;                                 // the highlight follows the button
    platform::Ref<platform::RectTransform> _rectTransform;   // the highlight's rectangle
    platform::Ref<platform::RectTransform> _buttonRectTransform;
    // Sets the screen up for the step as it starts (the garage puts the
    // guided car on show, so the button acts on that car); optional.
    std::function<void()> prepare;

    void StartStep() override;
    void EndStep() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void Listen(platform::Button* b, platform::SubscriptionId& sub, std::function<void()> end);
    static void StopListening(platform::Ref<platform::Button>& b, platform::SubscriptionId& sub);
    // Puts the highlight over the button, in whatever canvas each of them lives.
    void Follow();

    platform::SubscriptionId buttonSub_ = 0;
};

// Two ways through a step: whichever of two objects is active picks the button to press.
class ClickOnlyOneActiveButtonStep : public ClickOnlyOneButtonStep {
public:
    platform::Ref<platform::GameObject> shouldBeActive;
    platform::Ref<platform::GameObject> shouldBeActive2;
    platform::Ref<platform::Button> button2;
    platform::Ref<platform::GameObject> gameObjectToEnable2;
    // Short, so the screen's own set-up decides which way is shown; unscaled, as screens may freeze the game.
    float startDelay = 0.1f;

    void StartStep() override;
    void EndStep2();
    void OnDestroy() override;

private:
    platform::Routine Begin();
    platform::SubscriptionId button2Sub_ = 0;
};

// The map's step: the slot of one level, found among the map's rows.
class ClickOnLevelTutorialStep : public ClickOnlyOneButtonStep {
public:
    platform::Ref<platform::RectTransform> _levelSlotsParent;  // the map's rows
    int _levelToClick = 4;                                     // 0-based slot in the row
    int _modeToClick = 0;                                      // 0-based row (mode)
    platform::Ref<platform::RectTransform> _outline;           // the frame put into the slot

    // Points the step at the slot; false when the map has no such slot.
    bool Init();
    // The slot's object name, as the map names it.
    static std::string SlotName(int modeIndex, int levelIndex);
};

}  // namespace Game::Scripts::Tutorial
