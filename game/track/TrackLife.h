#pragma once
// The track pieces that live: coins, breakable props, water, the train at its
// level crossing, spinning obstacles, mannequins, a motorised swing gate and
// the slingshot start. The level scene hands each such piece to Build().
#include <vector>

#include "game/world/LevelTrack.h"
#include "platform/core/Vector3.h"

namespace platform {
class Transform;
}

namespace Game {

class TrackLife {
public:
    // forRun: the level is played (coins and moving props work); otherwise it is only looked at.
    TrackLife(platform::Transform& root, float roadWidth, bool forRun, unsigned seed);
    // False for a piece of another kind.
    bool Build(const TrackPiece& piece);
    // The coin controller with the laid coins, once every piece is built.
    void Finish();

    static bool Handles(TrackPiece::Type type);
    // Where a line of `count` coins lies (y the coin centre's height).
    static std::vector<platform::Vector3> CoinLine(const TrackPiece& piece);

private:
    void Coins(const TrackPiece& piece);
    void Breakables(const TrackPiece& piece);
    void Water(const TrackPiece& piece);
    void Train(const TrackPiece& piece);
    void Spinner(const TrackPiece& piece);
    void Mannequins(const TrackPiece& piece);
    void SwingGate(const TrackPiece& piece);

    platform::Transform& root_;
    float roadWidth_;
    bool forRun_;
    unsigned seed_;
    std::vector<platform::Vector3> coins_;
    int breakableCoins_ = 0;
};

}  // namespace Game
