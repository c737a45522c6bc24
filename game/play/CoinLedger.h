#pragma once
// Counts the coins spent while the game runs (purchases in the garage), from
// the wallet's changes: each fall of the balance is a purchase.
namespace Game {

class CoinLedger {
public:
    // Starts counting; a second call does nothing.
    static void Start();
    // Coins spent since Start.
    static int Spent();
};

}  // namespace Game
