#pragma once
// Coins on the track. The player's car touching one sends it spinning and
// shrinking to the car; there it becomes a screen coin that flies to the coin
// counter and credits its value when it lands. Both kinds come from pools.
//
// Every touched coin is credited exactly once: a flight cut short (the run
// ends, the car is gone, the scene closes) credits at once instead of never.
#include <cstdint>
#include <map>
#include <vector>

#include "game/level/Singleton.h"
#include "game/track/Pool.h"
#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace platform {
class Collider;
class RectTransform;
}  // namespace platform

namespace Game {

class MoneyView;

class Coin : public platform::Behaviour {
public:
    int _value = 1;
    float _flightDuration = 0.5f;  // s, to the car
    float _idleSpin = 120.0f;      // degrees per second about the vertical, while it waits on the road

    void Activate();
    void Reset();
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

    // A coin thrown out of a broken prop: it arcs with this velocity and comes to
    // rest at `restY` above the ground it was thrown over.
    void Throw(platform::Vector3 velocity, float restY);
    // Starts the flight to the player's car (a touch does this).
    void Collect();
    bool IsBeingCollected() const { return _isBeingCollected; }

    // The coin template: a gold disc with its pick-up trigger on the "Coin" layer.
    static platform::Template MakeTemplate();

private:
    bool _isBeingCollected = false;
    std::uint64_t ticket_ = 0;
    float elapsed_ = 0.0f;
    platform::Vector3 start_;
    platform::Quaternion startRotation_;
    platform::Vector3 spinAxis_{0, 1, 0};
    platform::Vector3 throwVelocity_;
    float restY_ = 0.0f;
    bool thrown_ = false;
};

class UICoin : public platform::Behaviour {
public:
    float _duration = 0.25f;  // s, to the counter

    void Activate();
    void Reset();
    void Update() override;
    // Flies from where it is now to `target`; ignored while it is flying.
    void MoveTo(platform::RectTransform& target, std::uint64_t ticket);
    bool IsMoving() const { return _isMoving; }
    std::uint64_t Ticket() const { return ticket_; }

    platform::Event<> OnMovementFinished;

private:
    bool _isMoving = false;
    float _t = 0.0f;
    platform::Vector3 _startPosition;
    platform::Ref<platform::RectTransform> _targetTransform;
    std::uint64_t ticket_ = 0;
};

class CoinsController : public Singleton<CoinsController> {
public:
    // Coins laid on the road, spawned from the pool when the level starts.
    std::vector<platform::Vector3> placements;
    // Idle coins kept beyond the placed ones, for coins that burst out of props.
    int burstReserve = 16;
    int uiCoinReserve = 24;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A world coin at the end of its flight: it goes back to its pool and a screen
    // coin carries its credit to the counter.
    void AddCoinFromScreen(Coin& coin, std::uint64_t ticket);
    // A coin was touched by the player's car: its credit is owed from now on.
    std::uint64_t Collected(int value);
    // Pays the credit of a ticket, once; false when it was paid already.
    bool Credit(std::uint64_t ticket);
    // Pays every owed credit now and takes no more pick-ups (the run is over).
    void Settle();

    Coin* SpawnCoin(platform::Vector3 position, platform::Quaternion rotation);
    // The sparks where the player's car broke a prop (one effect, moved and re-fired).
    void BurstAt(platform::Vector3 point);
    void ReturnCoin(Coin& coin);
    void ReturnUICoin(UICoin& coin);

    // Whether the collider belongs to the player's car (its body).
    static bool IsPlayerCar(const platform::Collider& collider);
    // The position the coins fly to; null when the car is gone.
    static const platform::Transform* CarTransform();

    int CoinsPicked() const { return coinsPicked_; }
    // Track coins credited to the wallet since the game started, over every level run.
    static int TotalCredited() { return totalCredited_; }
    int CoinsCredited() const { return credited_; }
    int CoinsOwed() const;
    bool RunOver() const { return runOver_; }
    const Pool<Coin>& Coins() const { return coins_; }
    const Pool<UICoin>& UICoins() const { return uiCoins_; }
    MoneyView* Counter() const { return counter_.Get(); }

private:
    void Subscribe();

    Pool<Coin> coins_;
    Pool<UICoin> uiCoins_;
    platform::Ref<platform::RectTransform> canvas_;
    platform::Ref<MoneyView> counter_;
    platform::Ref<platform::RectTransform> counterIcon_;
    platform::Ref<platform::Component> burst_;
    std::map<std::uint64_t, int> owed_;
    std::uint64_t nextTicket_ = 1;
    int coinsPicked_ = 0;
    int credited_ = 0;
    bool runOver_ = false;
    bool subscribed_ = false;
    static inline int totalCredited_ = 0;
};

}  // namespace Game
