#include "vehicle/ui/MobileUI.h"

#include <algorithm>
#include <cctype>

#include "kit/save/SaveAdapter.h"
#include "progress/FlagController.h"
#include "progress/SaveController.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/InputHelper.h"
#include "vehicle/PlayerController.h"
#include "vehicle/Settings.h"
#include "vehicle/damage/RespawnPointSource.h"
#include "vehicle/ui/MobileControls.h"

namespace Velk {

int MobileUI::ValidIndex(int stored, int count, const char* what) {
    if (count <= 0) return 0;
    if (stored >= 0 && stored < count) return stored;
    platform::Log::WarningFormat("The saved {0} {1} is not one of the {2}; the first one is used", what, stored, count);
    return 0;
}

MobileUI* MobileUI::Active() {
    for (MobileUI* m : platform::World::Current().FindObjectsOfType<MobileUI>(false)) return m;
    return nullptr;
}

void MobileUI::Awake() {
    const bool wanted = GameSettings::IsMobilePlatform() && IsLikeInPubg == Game::FlagController::UseButtonsLikeInPubgMobile();
    if (!wanted) {
        GetGameObject().SetActive(false);
        return;
    }
    // A finger on a control drives; only a finger elsewhere turns the camera.
    InputHelper::SetUIQuery([](platform::Vector2 p) {
        auto* ui = platform::UISystem::Find();
        return ui && ui->IsPointOverUI(p);
    });
    for (auto& c : AllControls)
        if (c) c->Init(UserInput.Get());
}

void MobileUI::Start() {
    started_ = true;
    if (!Player) Player = GetComponentInParent<PlayerController>(true);
    if (SelectNextControl) SelectNextControl->onClick.Subscribe(*this, [this] { SelectNext(); });
    Select(ValidIndex(Game::SaveController::MobileControlsIndex(), static_cast<int>(AllControls.size()),
                      "control scheme"));
    auto wire = [this](const platform::Ref<platform::Button>& b, void (CarControllerInput::*action)()) {
        if (!b) return;
        b->onClick.Subscribe(*this, [this, action] {
            if (auto* in = UserInput.Get()) (in->*action)();
        });
    };
    wire(NextGearBtn, &CarControllerInput::NextGear);
    wire(PrevGearBtn, &CarControllerInput::PrevGear);
    wire(SwitchLightsBtn, &CarControllerInput::SwitchLights);
    wire(ChangeViewBtn, &CarControllerInput::ChangeView);
    wire(ResetCarBtn, &CarControllerInput::ResetCar);
    wire(RestoreCarBtn, &CarControllerInput::RestoreCar);
    if (MoreControlsBtn)
        MoreControlsBtn->onClick.Subscribe(*this, [this] { SetMoreControlsOpen(!moreOpen_); });
    ShowMoreControls(RuvuveroderadUra::SaveSystem::SaveAdapter::GetBool(MoreControlsOpenKey, false));
    if (ExitFromCar) {
        PlayerController* p = Player.Get();
        const bool canLeave = p && p->CanExitFromCar;
        ExitFromCar->GetGameObject().SetActive(canLeave);
        if (canLeave)
            ExitFromCar->onClick.Subscribe(*this, [this] {
                if (auto* p = Player.Get()) p->ExitFromCar();
            });
    }
}

void MobileUI::Update() {
    // Without a respawn point the car's restore does nothing: no button for it.
    if (auto* restore = RestoreCarBtn.Get()) {
        const bool show = Velk::RespawnPointSource::Instance() != nullptr;
        if (restore->GetGameObject().ActiveSelf() != show) restore->GetGameObject().SetActive(show);
    }
}

void MobileUI::SetMoreControlsOpen(bool open) {
    RuvuveroderadUra::SaveSystem::SaveAdapter::SetBool(MoreControlsOpenKey, open, true);
    ShowMoreControls(open);
}

void MobileUI::ShowMoreControls(bool open) {
    moreOpen_ = open;
    if (auto* panel = MoreControlsPanel.Get()) panel->SetActive(open);
    if (auto* text = MoreControlsText.Get())
        text->SetText(platform::Localization::Translate(open ? "controls.more.close" : "controls.more.open"));
}

void MobileUI::Select(int index) {
    const int count = static_cast<int>(AllControls.size());
    if (count == 0) return;
    selectedIndex_ = ValidIndex(index, count, "control scheme");
    // Off first, then on: the scheme switched on has the last word on the input.
    for (int i = 0; i < count; ++i)
        if (i != selectedIndex_ && AllControls[static_cast<std::size_t>(i)])
            AllControls[static_cast<std::size_t>(i)]->SetSchemeActive(false);
    if (auto& on = AllControls[static_cast<std::size_t>(selectedIndex_)]) {
        on->SetSchemeActive(true);
        if (auto* text = CurrentControlText.Get()) {
            std::string key = on->GetGameObject().Name();
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            text->SetText(platform::Localization::Translate("controls." + key, on->GetGameObject().Name()));
        }
    }
}

void MobileUI::SelectNext() {
    const int count = static_cast<int>(AllControls.size());
    if (count == 0) return;
    const int next = (selectedIndex_ + 1) % count;
    Game::SaveController::SetMobileControlsIndex(next);
    Select(next);
}

std::string MobileUI::SelectedName() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(AllControls.size())) return {};
    const auto& c = AllControls[static_cast<std::size_t>(selectedIndex_)];
    return c ? c->GetGameObject().Name() : std::string();
}

}  // namespace Velk
