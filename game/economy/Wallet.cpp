#include "game/economy/Wallet.h"

#include "progress/SaveController.h"
#include "platform/core/Log.h"

namespace Game {

void Wallet::EnsureLoaded() {
    if (!loaded_) Load();
}

int Wallet::Money() {
    EnsureLoaded();
    return money_;
}

void Wallet::Load() {
    money_ = SaveController::Money();
    loaded_ = true;
}

bool Wallet::Credit(int amount) {
    if (amount < 0) {
        platform::Log::ErrorFormat("[Wallet] Refused to add {0} coins: use SpendMoney to take coins", amount);
        return false;
    }
    EnsureLoaded();
    money_ = SaveController::SaturatingAdd(money_, amount);  // a large gain never wraps negative
    return true;
}

void Wallet::AddMoney(int amount) {
    if (Credit(amount)) Save();
}

void Wallet::AddMoneyWithoutUpdating(int amount) {
    if (Credit(amount)) SaveController::SetMoney(money_);
}

void Wallet::UpdateView() { OnMoneyChanged.Invoke(); }

void Wallet::UpdateViewAnimated(float delay, float duration) { OnMoneyAddedWithAnimation.Invoke(delay, duration); }

void Wallet::SpendMoney(int amount) {
    EnsureLoaded();
    if (amount < 0) {
        platform::Log::ErrorFormat("[Wallet] Refused to spend {0} coins", amount);
        return;
    }
    if (money_ < amount) {
        platform::Log::Error("Not enough money");
        return;
    }
    money_ -= amount;
    Save();
}

bool Wallet::CanSpend(int amount) { return Money() >= amount; }

void Wallet::Save() {
    SaveController::SetMoney(money_);
    OnMoneyChanged.Invoke();
}

}  // namespace Game
