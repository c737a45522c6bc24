#pragma once
// The phone controls and the dashboard as a level shows them: one canvas
// scaled from 1280 x 720, everything inside a safe area 5 % in from each
// edge, the pedals under the right thumb and steering under the left.
namespace Velk {

class CarControllerInput;
class CarStateUI;
class MobileUI;
class PlayerController;

struct DrivingLayout {
    // Fraction of the screen kept free at each edge (rounded corners, notches).
    static constexpr float kSafeMargin = 0.05f;
    // How far the buttons at the top left (scheme switch, camera, more) reach in from
    // the safe area's left edge, in canvas units: what shows at the top centre keeps clear.
    static constexpr float kTopLeftButtonsWidth = 280.0f;
    // The three schemes (Buttons, Tilt, Wheel) and the `Controls` switch; inactive off a phone.
    static MobileUI& BuildMobileControls(CarControllerInput& input, PlayerController& player);
    // The dashboard, added to the player's initialised components.
    static CarStateUI& BuildDashboard(PlayerController& player);
};

}  // namespace Velk
