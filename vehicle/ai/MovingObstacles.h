#pragma once
// Things that move across the road on their own, like a train on a level
// crossing. They tell the computer drivers where they are and where they are
// going; a driver works out whether one will be in its way when it gets there.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace Velk {

// A mover's box, axis-aligned in the world, and its velocity now.
struct MovingBox {
    platform::Vector3 centre;
    platform::Vector3 halfSize;
    platform::Vector3 velocity;
};

class IMovingObstacle {
public:
    virtual ~IMovingObstacle() = default;
    // False while it is out of play (disabled, or nothing to move).
    virtual bool Where(MovingBox& out) const = 0;
};

namespace MovingObstacles {
// Listed until it is destroyed; adding one twice lists it once.
void Add(IMovingObstacle& obstacle);
// The boxes of every mover in play now.
const std::vector<MovingBox>& InPlay();
std::size_t Listed();
}  // namespace MovingObstacles

// A car at `position` going along the flat unit `direction` at `speed` m/s,
// `halfLength` by `halfWidth`, and a mover: whether to wait short of its path.
struct CrossingCall {
    bool wait = false;
    // Metres the car's centre may still go before it stops short of the mover's path.
    float stopIn = 0.0f;
    // The speed (m/s) to be under now to stop there; very large when not waiting.
    float speedCap = 1e9f;
};
CrossingCall CrossingAhead(platform::Vector3 position, platform::Vector3 direction, float speed, float halfLength,
                           float halfWidth, const MovingBox& mover);
// The speed (m/s) to be under to stop within `metres` as a waiting car plans it.
float StoppingSpeed(float metres);
// The brake (0 to 1) for a car at `speed` held to `cap`: firm once over it, as
// a stop line does not move.
float BrakeToCap(float speed, float cap);
// The strictest call over every mover in play.
CrossingCall CrossingAhead(platform::Vector3 position, platform::Vector3 direction, float speed, float halfLength,
                           float halfWidth);

}  // namespace Velk
