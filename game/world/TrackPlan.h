#pragma once
// The line a computer driver takes down a level: where across the road to be
// at each point along it, how fast to go there, and where to hold the wheel
// straight. Worked out once from the track's pieces, as a driver who has
// walked the course would.
#include <vector>

#include "game/world/LevelTrack.h"

namespace Game {

struct TrackPlan {
    struct Waypoint {
        float z = 0.0f;
        float x = 0.0f;
    };
    // From `from` to `to` along the track: no faster than `speed` (m/s), and
    // with `straight` the wheel is held straight (ramps, jumps).
    struct Stretch {
        float from = 0.0f, to = 0.0f;
        float speed = 1e9f;
        bool straight = false;
    };
    // Something in the way, in road coordinates; `hard` ones are not driven through.
    struct Footprint {
        float x0 = 0.0f, x1 = 0.0f, z0 = 0.0f, z1 = 0.0f;
        bool hard = true;
    };

    float roadHalfWidth = 7.0f;
    float cruiseSpeed = 25.0f;  // m/s where nothing asks for less
    std::vector<Waypoint> line;  // sorted by z
    std::vector<Stretch> stretches;
    std::vector<Footprint> footprints;

    static TrackPlan Make(const LevelTrack& track, float finishZ);

    // Where across the road to be at z (linear between waypoints).
    float XAt(float z) const;
    // The speed to hold at z: the lowest of the stretches ahead, each eased by
    // what braking at `decel` (m/s²) can shed before reaching it.
    float SpeedAt(float z, float decel = 4.0f) const;
    bool StraightAt(float z) const;

    // Take-off speed (m/s) that carries a car from a lip of `height` reached
    // over `length` across `gap` metres to land on the far side's slope.
    static float JumpSpeed(float height, float length, float gap);
};

}  // namespace Game
