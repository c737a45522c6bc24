#pragma once
// One upgrade kind of the car on show: its level, the progress towards the
// top level, and a button that buys the next step (or "MAX").
#include "game/economy/PricesConfig.h"
#include "progress/SaveController.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Text;
class Image;
class Button;
class Slider;
}  // namespace platform

namespace Game {

class CarsShop;

class UpgradePanel : public platform::Behaviour {
public:
    platform::Ref<platform::Text> _currentLevel;
    platform::Ref<platform::Slider> _upgradeProgress;
    platform::Ref<platform::Text> _upgradePercent;
    platform::Ref<platform::Text> _price;
    platform::Ref<platform::Image> _coinIcon;
    platform::Ref<platform::Button> _buyButton;
    platform::Ref<platform::Image> _fakeButton;
    platform::Ref<CarsShop> _carsShop;
    CarUpgradeType _upgradeType = CarUpgradeType::Engine;
    platform::Color _activeColor{0.333f, 0.5768f, 0.089f, 1};
    platform::Color _inactiveColor{0.312f, 0.323f, 0.365f, 1};

    void OnEnable() override;
    void OnDisable() override;

    // The stored level of the car on show, within 0..MaxLevel (a stored level
    // outside it is clamped with a warning).
    int CurrentLevel() const;
    int MaxLevel() const { return _cachedUpgradePrices.MaxLevel(); }
    // The next step's price; nullopt at the top level.
    std::optional<int> CurrentPrice() const;
    // Where the progress bar is heading, 0..1.
    float TargetProgress() const { return target_; }
    // True when the next step was bought now.
    bool Buy();
    void ChangeCar();
    void Refresh();

    // "33%": the level over the top level, to the nearest whole percent (halves to even).
    static int Percent(int level, int maxLevel);

private:
    const std::string& CurrentCarName() const;
    int StoredLevel() const;
    void AnimateProgress(float to);

    UpgradePrices _cachedUpgradePrices;
    float target_ = 0.0f;
    platform::SubscriptionId moneySub_ = 0, carSub_ = 0, clickSub_ = 0;
};

}  // namespace Game
