#pragma once
// Coins that fly from a point of the screen to the wallet counter. Large sums
// fly as fewer coins of higher value, so a run takes about two seconds at most.
#include <deque>
#include <functional>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace platform {
class RectTransform;
}

namespace Game {

class CoinsAnimation : public platform::Behaviour {
public:
    int _coinsCount = 20;
    int _coinValue = 100;
    float _delayBetweenCoins = 0.05f;
    float _coinAnimationDuration = 0.15f;
    float _delayBeforeAnimation = 0.5f;
    float _delayAfterAnimation = 2.5f;
    platform::Template _coinPrefab;  // one coin image; a plain coin when unset
    platform::Ref<platform::RectTransform> _moneyCount;
    platform::Vector2 _offset;
    float _coinScale = 1.0f;
    platform::Ref<platform::RectTransform> _canvas;

    void Start() override;

    // One coin run from `from`; onCompleted (when given) runs after the last
    // coin landed and the closing wait, unless the run was force-stopped.
    void SpawnFlyingCoins(int amount, platform::RectTransform& from, std::function<void()> onCompleted = {});
    // Seconds from the first launch until the last coin lands.
    float GetAnimationDuration(int amount) const;
    // When the first coin lands, counted from the call.
    float DelayBeforeAnimation() const { return _delayBeforeAnimation + _coinAnimationDuration; }
    void ForceStop() { _doForceStop = _isAnimating; }
    bool IsAnimating() const { return _isAnimating; }

    // The value one coin stands for when `amount` flies, starting from `value`.
    static int CoinValueFor(int amount, int value, float delayBetweenCoins);
    // How many coins fly for `amount` at `value` each.
    static int CoinCount(int amount, int value);

    int CoinsLaunched() const { return launched_; }
    int PoolSize() const { return static_cast<int>(_coins.size()); }

private:
    platform::Routine FillPool();
    platform::Routine Run(int amount, platform::Ref<platform::RectTransform> from, std::function<void()> onCompleted);
    platform::GameObject& MakeCoin();
    platform::RectTransform* TakeCoin();
    platform::Vector2 PointIn(const platform::RectTransform& target) const;

    std::deque<platform::Ref<platform::RectTransform>> _coins;
    bool _isAnimating = false;
    bool _doForceStop = false;
    int created_ = 0;
    int launched_ = 0;
};

}  // namespace Game
