#pragma once
// The phone's driving controls: picks the control scheme (saved between
// runs), cycles it with the `Controls` button and wires the action buttons.
// Active only on a phone (or --mobile).
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace Velk {

class BaseControls;
class CarControllerInput;
class PlayerController;

class MobileUI : public platform::Behaviour {
public:
    // This instance is the alternative layout the remote switch can ask for.
    bool IsLikeInPubg = false;
    platform::Ref<CarControllerInput> UserInput;
    platform::Ref<PlayerController> Player;
    platform::Ref<platform::Text> CurrentControlText;
    std::vector<platform::Ref<BaseControls>> AllControls;  // cycling order
    platform::Ref<platform::Button> SelectNextControl;
    platform::Ref<platform::Button> NextGearBtn, PrevGearBtn, SwitchLightsBtn, ChangeViewBtn, ResetCarBtn,
        RestoreCarBtn, ExitFromCar;

    void Awake() override;
    void Start() override;

    void Select(int index);
    void SelectNext();
    int SelectedIndex() const { return selectedIndex_; }
    // The active scheme's object name ("Buttons", "Tilt", "Wheel"); empty without one.
    std::string SelectedName() const;
    // A stored index inside [0, count); anything else falls back to the first scheme with a warning.
    static int ValidIndex(int stored, int count, const char* what);
    // The MobileUI of the scene that is on, or null.
    static MobileUI* Active();

private:
    int selectedIndex_ = 0;
    bool started_ = false;
};

}  // namespace Velk
