#include "game/screens/RespawnBtn.h"

#include "game/screens/UIKit.h"
#include "kit/Platform.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progress/SaveController.h"
#include "vehicle/PlayerController.h"
#include "vehicle/VehicleController.h"

namespace Game {

using namespace platform;

bool RespawnBtn::Interactable() const { return thisBtn && thisBtn->Interactable(); }

void RespawnBtn::SetInteractable(bool value) {
    if (thisBtn) thisBtn->SetInteractable(value);
}

void RespawnBtn::Start() {
    if (thisBtn) thisBtn->onClick.Subscribe(*this, [this] { onClick.Invoke(); });
    if (!popUp) return;
    if (SaveController::ShownRespawnCarTutorial()) {
        popUp->GetGameObject().SetActive(false);
        return;
    }
    SaveController::SetShownRespawnCarTutorial(true);
    popUp->GetGameObject().SetActive(true);
    popUp->onClick.Subscribe(*this, [this] { HidePopUp(); });
    popUpShownAt_ = Time::TimeSinceLevelLoad();
    movingFor_ = 0.0f;
    if (!carMoving) carMoving = [] {
        const Velk::PlayerController* player = Velk::PlayerController::Instance();
        const Velk::VehicleController* car = player ? player->Vehicle() : nullptr;
        return car && car->SpeedInHour() > 5.0f;
    };
}

void RespawnBtn::Update() {
    // Timed from when the hint appeared: the button (and the hint with it)
    // shows only once the car drives, often later than the level's first seconds.
    if (popUpShownAt_ >= 0.0) {
        if (carMoving && carMoving()) movingFor_ += Time::DeltaTime();
        if (Time::TimeSinceLevelLoad() - popUpShownAt_ > autoHidePopUp || movingFor_ >= movingHold) HidePopUp();
    }
    // The key is a tap on the button: it waits out the same cooldown.
    if (desktopKey != KeyCode::None && Input::GetKeyDown(desktopKey) && thisBtn) thisBtn->Press();
}

void RespawnBtn::HidePopUp() {
    popUpShownAt_ = -1.0;
    movingFor_ = 0.0f;
    if (popUp) popUp->GetGameObject().SetActive(false);
}

const char* RespawnBtn::HintKey() {
    using RuvuveroderadUra::Platform;
    const auto type = Platform::Get();
    const bool touch = type == Platform::PlatformType::MOBILE || type == Platform::PlatformType::MOBILE_WEBGL;
    return touch ? "overlay.respawn.hint.touch" : "overlay.respawn.hint";
}

RespawnBtn& RespawnBtn::Build(RectTransform& parent) {
    const Color blue{0.2f, 0.45f, 0.8f, 1};
    platform::Button& button = UIKit::Button(parent, "Respawn", "overlay.respawn", blue);
    UIKit::Place(UIKit::Rect(button), {1, 1}, {-24, -96}, {kButtonWidth, 64});
    platform::Button& hint = UIKit::Button(parent, "Dismiss respawn hint", HintKey(), Color(0.1f, 0.12f, 0.18f, 0.92f));
    // Under the button, as wide as the column of buttons at the right (pause included),
    // so it stays clear of them, of the goal banner between the columns and of the
    // phone's pedals further down.
    UIKit::Place(UIKit::Rect(hint), {1, 1}, {-24, -172}, {kHintWidth, 116});
    if (Text* caption = hint.GetComponentInChildren<Text>()) {
        caption->GetRectTransform().SetOffsetMin({12, 8});
        caption->GetRectTransform().SetOffsetMax({-12, -8});
        caption->horizontalOverflow = HorizontalWrapMode::Wrap;
        caption->resizeTextForBestFit = true;
        caption->resizeTextMinSize = 15;
        caption->resizeTextMaxSize = 21;
    }
    hint.GetGameObject().SetActive(false);
    // Hidden until the overlay shows it, so the hint cannot start before the button does.
    button.GetGameObject().SetActive(false);
    auto& respawn = button.GetGameObject().AddComponent<RespawnBtn>();
    respawn.thisBtn = &button;
    respawn.popUp = &hint;
    return respawn;
}

}  // namespace Game
