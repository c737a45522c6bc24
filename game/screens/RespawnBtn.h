#pragma once
// The overlay's respawn button: a tap or the desktop key asks for the car to
// go back, repaired, to its last checkpoint. The first time it appears a
// hint explains it.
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
    // Seconds the hint stays up.
    float autoHidePopUp = 5.0f;
    platform::KeyCode desktopKey = platform::KeyCode::R;

    bool Interactable() const;
    void SetInteractable(bool value);

    void Start() override;
    void Update() override;

    // The button (object name "Respawn") and its hint under `parent`.
    static RespawnBtn& Build(platform::RectTransform& parent);

private:
    void HidePopUp();
    double popUpShownAt_ = -1.0;
};

}  // namespace Game
