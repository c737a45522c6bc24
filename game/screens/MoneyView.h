#pragma once
// The coin counter: the wallet balance next to a coin. It refreshes at once
// when the wallet changes and rolls up to the new balance when a reward is
// animated into it.
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Text;
class RectTransform;
}  // namespace platform

namespace Game {

class MoneyView : public platform::Behaviour {
public:
    platform::Ref<platform::Text> moneyText;
    // Pulses while coins land; optional.
    platform::Ref<platform::RectTransform> icon;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // What the counter shows now (mid-roll during an animation).
    int Shown() const { return shown_; }

    // A counter panel with a coin and the number, placed by the caller.
    static MoneyView& Build(platform::RectTransform& parent, const std::string& name = "Money counter");

private:
    void Show(int value);
    void Refresh();
    void Animate(float delay, float duration);

    int shown_ = 0;
    platform::SubscriptionId changedSub_ = 0, animatedSub_ = 0, languageSub_ = 0;
};

}  // namespace Game
