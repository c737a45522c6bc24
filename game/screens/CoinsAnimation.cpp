#include "game/screens/CoinsAnimation.h"

#include <climits>
#include <cmath>

#include "game/screens/CoinIcon.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Game {

using platform::RectTransform;
using platform::Vector2;

int CoinsAnimation::CoinValueFor(int amount, int value, float delayBetweenCoins) {
    if (value < 1) value = 1;
    if (amount < 0) amount = 0;
    while (delayBetweenCoins * static_cast<float>(amount / value) > 2.0f && value <= INT_MAX / 2) value *= 2;
    return value;
}

int CoinsAnimation::CoinCount(int amount, int value) {
    if (amount <= 0) return 0;
    if (value < 1) value = 1;
    return amount / value + (amount % value != 0 ? 1 : 0);
}

float CoinsAnimation::GetAnimationDuration(int amount) const {
    const int value = CoinValueFor(amount, _coinValue, _delayBetweenCoins);
    return _coinAnimationDuration + static_cast<float>(CoinCount(amount, value)) * _delayBetweenCoins;
}

void CoinsAnimation::Start() { StartRoutine(FillPool()); }

platform::Routine CoinsAnimation::FillPool() {
    while (created_ < _coinsCount) {
        platform::GameObject& coin = MakeCoin();
        coin.SetActive(false);
        _coins.push_back(platform::RectOf(coin));
        co_await platform::NextFrame();
    }
}

platform::GameObject& CoinsAnimation::MakeCoin() {
    ++created_;
    RectTransform* parent = _canvas ? _canvas.Get() : GetComponent<RectTransform>();
    if (_coinPrefab.IsValid()) {
        return platform::Instantiate(_coinPrefab, parent ? &parent->GetTransform() : nullptr);
    }
    platform::Image& img = CoinIcon::Image(*parent, "Flying coin", 56);
    return img.GetGameObject();
}

RectTransform* CoinsAnimation::TakeCoin() {
    // A coin of a finished scene part may be gone: drop it.
    while (!_coins.empty() && !_coins.front()) _coins.pop_front();
    if (_coins.empty()) _coins.push_back(platform::RectOf(MakeCoin()));
    platform::Ref<RectTransform> coin = _coins.front();
    _coins.pop_front();
    _coins.push_back(coin);
    // A coin still in flight is reused once the ring wraps: its old flight ends here.
    platform::Tweens::Kill(*coin);
    platform::Tweens::Kill(coin->GetTransform());
    coin->GetTransform().SetLocalScale(platform::Vector3(_coinScale, _coinScale, _coinScale));
    coin->GetGameObject().SetActive(true);
    return coin.Get();
}

Vector2 CoinsAnimation::PointIn(const RectTransform& target) const {
    const RectTransform* layer = _canvas ? _canvas.Get() : GetComponent<RectTransform>();
    const platform::Vector3 w = target.WorldPosition();
    return layer ? layer->ScreenToLocal({w.x, w.y}) : Vector2(w.x, w.y);
}

void CoinsAnimation::SpawnFlyingCoins(int amount, RectTransform& from, std::function<void()> onCompleted) {
    _coinValue = CoinValueFor(amount, _coinValue, _delayBetweenCoins);
    StartRoutine(Run(amount, platform::Ref<RectTransform>(from), std::move(onCompleted)));
}

platform::Routine CoinsAnimation::Run(int amount, platform::Ref<RectTransform> from, std::function<void()> onCompleted) {
    const int count = CoinCount(amount, _coinValue);
    _isAnimating = true;
    co_await platform::WaitForSeconds(_delayBeforeAnimation);
    for (int i = 0; i < count; ++i) {
        RectTransform* coin = TakeCoin();
        ++launched_;
        const Vector2 start = from ? PointIn(*from) : Vector2();
        Vector2 end = _moneyCount ? PointIn(*_moneyCount) : start;
        end = end + _offset;
        coin->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        coin->SetAnchoredPosition(start);
        platform::Ref<RectTransform> flying = coin;
        platform::UITweens::AnchorPos(*coin, end, _coinAnimationDuration)
            .SetEase(platform::Ease::InOutQuad)
            .OnComplete([flying] {
                if (flying) flying->GetGameObject().SetActive(false);
            });
        const float half = _coinAnimationDuration * 0.5f;
        platform::Transform& t = coin->GetTransform();
        auto grow = platform::Tweens::Scale(t, 1.5f * _coinScale, half).SetEase(platform::Ease::InOutQuad);
        auto shrink = platform::Tweens::Scale(t, 0.0f, half).SetEase(platform::Ease::InOutQuad);
        platform::Tweens::CreateSequence().Append(grow).Append(shrink).SetTarget(t);
        if (_doForceStop) {
            _isAnimating = false;
            _doForceStop = false;
            co_return;
        }
        co_await platform::WaitForSeconds(_delayBetweenCoins);
    }
    co_await platform::WaitForSeconds(_delayAfterAnimation);
    _isAnimating = false;
    if (onCompleted) onCompleted();
}

}  // namespace Game
