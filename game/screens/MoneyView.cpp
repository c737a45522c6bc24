#include "game/screens/MoneyView.h"

#include <cmath>

#include "game/economy/Wallet.h"
#include "game/screens/CoinIcon.h"
#include "game/screens/UIKit.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Game {

using namespace platform;

void MoneyView::Awake() {
    // Read before any reward of this scene is banked, so the roll-up starts
    // from what the player had.
    Wallet::Load();
    Show(Wallet::Money());
}

void MoneyView::OnEnable() {
    changedSub_ = Wallet::OnMoneyChanged.Subscribe(*this, [this] { Refresh(); });
    animatedSub_ = Wallet::OnMoneyAddedWithAnimation.Subscribe(*this, [this](float delay, float duration) {
        Animate(delay, duration);
    });
    // The digits' grouping is the language's ("1,500", "1 500").
    languageSub_ = Localization::LanguageChanged().Subscribe(*this, [this](const std::string&) { Show(shown_); });
}

void MoneyView::OnDisable() {
    Wallet::OnMoneyChanged.Unsubscribe(changedSub_);
    Wallet::OnMoneyAddedWithAnimation.Unsubscribe(animatedSub_);
    Localization::LanguageChanged().Unsubscribe(languageSub_);
    Tweens::Kill(*this);
    Show(Wallet::Money());
}

void MoneyView::Show(int value) {
    shown_ = value;
    if (moneyText) moneyText->SetText(Localization::Number(value));
}

void MoneyView::Refresh() {
    Tweens::Kill(*this);
    Show(Wallet::Money());
}

void MoneyView::Animate(float delay, float duration) {
    Tweens::Kill(*this);
    const float from = static_cast<float>(shown_);
    if (!(duration > 0.0f)) duration = 0.0f;
    if (!(delay > 0.0f)) delay = 0.0f;
    // The target is read when the roll starts, so a later change is not lost.
    Tween roll = Tweens::To(
        *this, [this, from](float t) {
            const double target = Wallet::Money();
            Show(static_cast<int>(std::lround(from + (target - from) * t)));
        },
        0.0f, 1.0f, duration);
    roll.SetEase(Ease::Linear).SetDelay(delay).SetTarget(*this).OnComplete([this] { Show(Wallet::Money()); });
    if (icon && duration > 0.0f) {
        Tweens::Kill(icon->GetTransform());
        icon->GetTransform().SetLocalScale(Vector3::one);
        Tweens::Scale(icon->GetTransform(), 1.2f, 0.12f)
            .SetEase(Ease::OutQuad)
            .SetDelay(delay)
            .SetLoops(std::max(2, 2 * static_cast<int>(std::ceil(duration / 0.24f))), LoopType::Yoyo);
    }
}

MoneyView& MoneyView::Build(RectTransform& parent, const std::string& name) {
    Image& pill = UIKit::Panel(parent, name, Color(0.05f, 0.06f, 0.1f, 0.78f));
    pill.raycastTarget = false;
    RectTransform& rt = pill.GetRectTransform();
    rt.SetSizeDelta({230, 60});
    Image& coin = CoinIcon::Image(rt, "Coin", 48);
    coin.GetRectTransform().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin.GetRectTransform().SetPivot({0.5f, 0.5f});
    coin.GetRectTransform().SetAnchoredPosition({34, 0});
    Text& number = UIKit::Label(rt, "Amount", "", 34, TextAnchor::MiddleRight, Color(1.0f, 0.9f, 0.45f));
    number.fontStyle = Font::Bold;
    number.GetRectTransform().SetOffsetMin({64, 0});
    number.GetRectTransform().SetOffsetMax({-18, 0});
    auto& view = pill.GetGameObject().AddComponent<MoneyView>();
    view.moneyText = &number;
    view.icon = &coin.GetRectTransform();
    view.Show(Wallet::Money());
    return view;
}

}  // namespace Game
