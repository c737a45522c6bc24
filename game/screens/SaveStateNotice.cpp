#include "game/screens/SaveStateNotice.h"

#include "game/screens/UIKit.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Text.h"

namespace Game {

using platform::Preferences;

std::string SaveStateNotice::KeyFor(Preferences::State state) {
    switch (state) {
        case Preferences::State::Ok: return {};
        case Preferences::State::Recovered: return "save.recovered";
        case Preferences::State::ReadOnly: return "save.read_only";
        case Preferences::State::InMemory: return "save.in_memory";
        case Preferences::State::SaveFailing: return "save.failing";
    }
    return {};
}

void SaveStateNotice::Start() { Refresh(); }

void SaveStateNotice::Update() {
    sinceCheck_ += platform::Time::UnscaledDeltaTime();
    if (sinceCheck_ < 1.0f) return;
    sinceCheck_ = 0.0f;
    Refresh();
}

void SaveStateNotice::Refresh() {
    const Preferences& store = Preferences::Shared();
    const std::string key = KeyFor(store.GetState());
    if (key == shownKey_) return;
    shownKey_ = key;
    if (panel) panel->SetActive(!key.empty());
    if (key.empty() || !text) return;
    const auto& recovery = store.GetRecovery();
    text->SetText(platform::Format(platform::Localization::Translate(key),
                                   recovery.salvagedValues + recovery.lastGoodValues));
}

SaveStateNotice& SaveStateNotice::Build(platform::RectTransform& root) {
    platform::Image& back = UIKit::Panel(root, "Save notice", platform::Color(0.55f, 0.12f, 0.1f, 0.9f));
    back.raycastTarget = false;
    UIKit::Place(back.GetRectTransform(), {0.5f, 0}, {0, 16}, {900, 48});
    platform::Text& line = UIKit::Label(back.GetRectTransform(), "Save notice text", "", 24);
    line.GetRectTransform().StretchToParent();
    // The checker stays active while its panel hides.
    auto& notice = root.GetGameObject().AddComponent<SaveStateNotice>();
    notice.text = &line;
    notice.panel = &back.GetGameObject();
    back.GetGameObject().SetActive(false);
    return notice;
}

}  // namespace Game
