#include "game/screens/KeyboardHelper.h"

#include "progress/SaveController.h"
#include "kit/Analytics.h"
#include "kit/Platform.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"

namespace Game {

bool KeyboardHelper::IsNeedToShow() const {
    using RuvuveroderadUra::Platform;
    const auto type = Platform::Get();
    if (type == Platform::PlatformType::MOBILE || type == Platform::PlatformType::MOBILE_WEBGL) {
        SaveController::SetIsKeyboardHelperAccepted(true);
        return false;
    }
    return !SaveController::IsKeyboardHelperAccepted();
}

void KeyboardHelper::Start() {
    if (acceptAndCloseBtn) acceptAndCloseBtn->onClick.Subscribe(*this, [this] { Accept(); });
}

void KeyboardHelper::Show() {
    RuvuveroderadUra::Analytics::ReportEvent("tutorial:show");
    GetGameObject().SetActive(true);
}

void KeyboardHelper::Update() {
    // A keyboard player can answer the keyboard hint from the keyboard.
    using platform::Input;
    using platform::KeyCode;
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) Accept();
}

void KeyboardHelper::Accept() {
    // Update calls this for Enter even when no hint is up, and a click may come too. The check
    // makes one showing give one report and one onClosed.
    if (!GetGameObject().ActiveSelf()) return;
    RuvuveroderadUra::Analytics::ReportEvent("tutorial:close");
    // Saved before onClosed is raised, so a listener that asks IsNeedToShow already gets false.
    SaveController::SetIsKeyboardHelperAccepted(true);
    GetGameObject().SetActive(false);
    onClosed.Invoke();
}

}  // namespace Game
