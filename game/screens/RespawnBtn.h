#pragma once
// The overlay's respawn button: a tap or the desktop key asks for the car to
// go back, repaired, to its last checkpoint. The first time it appears a
// hint under it explains it, in the words of the device: the key on a
// desktop, a tap on a phone. It goes once the car has driven a moment, as the
// goal banner does, so it does not ride along over the road.
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class RectTransform;
}  // namespace platform

namespace Game {

class RespawnBtn : public platform::Behaviour {
public:
    platform::Ref<platform::Button> thisBtn;
    // The one-time hint; a tap on it closes it.
    platform::Ref<platform::Button> popUp;
    platform::Event<> onClick;
    // Seconds the hint stays up while the car stands.
    float autoHidePopUp = 5.0f;
    // Seconds of driving after which it goes, however long it has shown.
    float movingHold = 2.5f;
    // Whether the car is moving now; unset, the player's vehicle above walking pace.
    std::function<bool()> carMoving;
    platform::KeyCode desktopKey = platform::KeyCode::R;
    // The button's width; the hint under it reaches as far in as the pause button.
    static constexpr float kButtonWidth = 200, kHintWidth = 280;

    bool Interactable() const;
    void SetInteractable(bool value);

    void Start() override;
    void Update() override;

    // The button (object name "Respawn") and its hint under `parent`.
    static RespawnBtn& Build(platform::RectTransform& parent);
    // The hint's text for this device: "overlay.respawn.hint" names the key,
    // "overlay.respawn.hint.touch" the tap.
    static const char* HintKey();

    void HidePopUp();

private:
    double popUpShownAt_ = -1.0;
    float movingFor_ = 0.0f;
};

}  // namespace Game
