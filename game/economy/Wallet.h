#pragma once
// The player's coin balance. Every gain and purchase goes through here; each
// change is written to the save store at once. Sums saturate at INT_MAX.
#include "platform/core/Event.h"

namespace Game {

class Wallet {
public:
    // The balance in memory; read from the save store on first use.
    static int Money();
    // Re-reads the stored balance.
    static void Load();
    // Adds, saves and raises OnMoneyChanged. Negative amounts are ignored.
    static void AddMoney(int amount);
    // Adds and saves without any event: the caller animates the display later.
    static void AddMoneyWithoutUpdating(int amount);
    static void UpdateView();
    static void UpdateViewAnimated(float delay, float duration);
    // Logs "Not enough money" and changes nothing when the balance is short.
    static void SpendMoney(int amount);
    static bool CanSpend(int amount);

    static inline platform::Event<> OnMoneyChanged;
    // (delay, duration) in seconds.
    static inline platform::Event<float, float> OnMoneyAddedWithAnimation;

private:
    static void EnsureLoaded();
    // Adds a non-negative amount in memory; false (logged) for a negative one.
    static bool Credit(int amount);
    static void Save();

    static inline int money_ = 0;
    static inline bool loaded_ = false;
};

}  // namespace Game
