#pragma once
// The phone's driving controls: picks the control scheme (saved between
// runs), cycles it with the `Controls` button and wires the action buttons.
// Active only on a phone (or --mobile). The buttons a driver needs now and
// then (gears, lights, reset, respawn) wait in a panel that `MoreControls`
// opens and closes; whether it is open is saved.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class GameObject;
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
    // The panel of the secondary buttons, its switch and the switch's caption.
    platform::Ref<platform::Button> MoreControlsBtn;
    platform::Ref<platform::GameObject> MoreControlsPanel;
    platform::Ref<platform::Text> MoreControlsText;
    static constexpr const char* MoreControlsOpenKey = "MobileMoreControlsOpen";

    void Awake() override;
    void Start() override;
    // The respawn button shows only where a respawn can happen.
    void Update() override;

    // Opens or closes the panel and saves the choice.
    void SetMoreControlsOpen(bool open);
    bool MoreControlsOpen() const { return moreOpen_; }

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
    void ShowMoreControls(bool open);
    int selectedIndex_ = 0;
    bool started_ = false;
    bool moreOpen_ = false;
};

}  // namespace Velk
