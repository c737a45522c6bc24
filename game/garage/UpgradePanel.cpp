#include "game/garage/UpgradePanel.h"

#include <algorithm>
#include <cmath>

#include "game/economy/Wallet.h"
#include "game/garage/CarsShop.h"
#include "kit/Analytics.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/text/Localization.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

using platform::Log;

namespace {
const std::string kNoCar;
}

void UpgradePanel::OnEnable() {
    if (!_carsShop) _carsShop = CarsShop::Instance();
    if (_buyButton) clickSub_ = _buyButton->onClick.Subscribe(*this, [this] { Buy(); });
    moneySub_ = Wallet::OnMoneyChanged.Subscribe(*this, [this] { Refresh(); });
    if (_carsShop) carSub_ = _carsShop->OnCarSwitched.Subscribe(*this, [this] { ChangeCar(); });
    ChangeCar();
}

void UpgradePanel::OnDisable() {
    if (_buyButton) _buyButton->onClick.Unsubscribe(clickSub_);
    Wallet::OnMoneyChanged.Unsubscribe(moneySub_);
    if (_carsShop) _carsShop->OnCarSwitched.Unsubscribe(carSub_);
    platform::Tweens::Kill(*this);
}

const std::string& UpgradePanel::CurrentCarName() const { return _carsShop ? _carsShop->CurrentCar() : kNoCar; }

int UpgradePanel::StoredLevel() const { return SaveController::GetUpgradeLevel(CurrentCarName(), _upgradeType); }

int UpgradePanel::CurrentLevel() const {
    const int stored = StoredLevel();
    const int level = std::clamp(stored, 0, MaxLevel());
    if (level != stored)
        Log::WarningFormat("[UpgradePanel] Stored {0} level {1} of {2} is outside 0..{3}; using {4}",
                           ToString(_upgradeType), stored, CurrentCarName(), MaxLevel(), level);
    return level;
}

std::optional<int> UpgradePanel::CurrentPrice() const { return _cachedUpgradePrices.NextStepPrice(CurrentLevel()); }

int UpgradePanel::Percent(int level, int maxLevel) {
    if (maxLevel <= 0) return 100;  // nothing to buy: the panel is full
    const double fraction = static_cast<double>(std::clamp(level, 0, maxLevel)) / maxLevel;
    return static_cast<int>(std::nearbyint(fraction * 100.0));
}

void UpgradePanel::ChangeCar() {
    const CarsShop* shop = _carsShop.Get();
    _cachedUpgradePrices = shop ? shop->Prices().GetUpgradePrice(CurrentCarName(), _upgradeType) : UpgradePrices{};
    Refresh();
}

void UpgradePanel::AnimateProgress(float to) {
    target_ = to;
    if (!_upgradeProgress) return;
    platform::Tweens::Kill(*this);
    platform::Slider* bar = _upgradeProgress.Get();
    platform::Tweens::To(
        *this, [bar](float v) { bar->SetValueWithoutNotify(v); }, bar->Value(), to, 0.25f)
        .SetTarget(*this);
}

void UpgradePanel::Refresh() {
    const bool unlocked = _carsShop && _carsShop->IsCurrentCarUnlocked();
    const std::string lvl = platform::Localization::Translate("lvl");
    const std::optional<int> price = CurrentPrice();
    const bool can = unlocked && price.has_value();
    if (_price) _price->SetText(price ? platform::Localization::Number(*price) : std::string("MAX"));
    if (_coinIcon) _coinIcon->SetColor(platform::Color(1, 1, 1, can ? 1.0f : 0.5f));
    if (_buyButton) _buyButton->SetInteractable(can);
    if (_fakeButton) _fakeButton->SetColor(can ? _activeColor : _inactiveColor);
    if (!unlocked) {
        if (_currentLevel) _currentLevel->SetText("0 " + lvl);
        if (_upgradePercent) _upgradePercent->SetText("0%");
        AnimateProgress(0.0f);
        return;
    }
    const int level = CurrentLevel(), max = MaxLevel();
    if (_currentLevel) _currentLevel->SetText(platform::Format("{0} {1}", level + 1, lvl));
    if (_upgradePercent) _upgradePercent->SetText(platform::Format("{0}%", Percent(level, max)));
    AnimateProgress(max > 0 ? static_cast<float>(level) / static_cast<float>(max) : 1.0f);
}

bool UpgradePanel::Buy() {
    if (!_carsShop || !_carsShop->IsCurrentCarUnlocked()) return false;
    const int level = CurrentLevel();
    const std::optional<int> price = CurrentPrice();
    if (!price) return false;  // at the top level
    const std::string car = CurrentCarName();
    const int balance = Wallet::Money();
    if (balance < *price) {
        Log::InfoFormat("[UpgradePanel] {0} step {1} of {2} costs {3}; {4} coins short", ToString(_upgradeType),
                        level + 1, car, *price, *price - balance);
        _carsShop->ShortOfCoins(*price - balance);
        return false;
    }
    {
        // Paid first; the level and the coins reach the disk together.
        SaveController::Batch batch;
        Wallet::SpendMoney(*price);
        if (Wallet::Money() != balance - *price) {
            Log::ErrorFormat("[UpgradePanel] Paying {0} failed; {1} stays at level {2}", *price, car, level);
            batch.Cancel();
            return false;
        }
        SaveController::SetUpgradeLevel(car, _upgradeType, level + 1);
    }
    RuvuveroderadUra::AnalyticsFields fields{{"carName", car},
                                             {"upgradeType", ToString(_upgradeType)},
                                             {"moneyAfterPurchase", Wallet::Money()}};
    for (auto kind : {CarUpgradeType::Engine, CarUpgradeType::Controllability, CarUpgradeType::Durability})
        fields.Add("upgradeLevel:" + ToString(kind), SaveController::GetUpgradeLevel(car, kind));
    fields.Add("completedLevels", SaveController::GetCompletedLevels(0));
    RuvuveroderadUra::Analytics::ReportEvent("upgrade:buy", fields);
    Refresh();
    return true;
}

}  // namespace Game
