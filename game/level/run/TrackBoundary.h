#pragma once
// Watches the player's car leave the track for good (off the side past the
// bounds, or down into water or off a drop): after a short moment the run
// ends as a lost one, or on a checkpoint level the car is put back, repaired,
// at the last checkpoint it passed.
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace Game {

class TrackBoundary : public platform::Behaviour {
public:
    float halfWidth = 10.0f;     // the car's centre past this across is off the track
    float minY = -1.5f;          // ...and so is a car below this
    float graceSeconds = 1.5f;   // off this long before anything happens
    // After a respawn the car has this long to be back on the track (the repair takes a moment).
    float respawnSettleSeconds = 3.0f;

    static bool IsOff(platform::Vector3 position, float halfWidth, float minY);
    // The level's bounds, or null where there are none (the run counts distance only inside them).
    static TrackBoundary* Instance();
    bool Contains(platform::Vector3 position) const { return !IsOff(position, halfWidth, minY); }
    // A car put back from off the track is on its way to the checkpoint: where it passes is not reached.
    bool Respawning() const { return settle_ > 0.0f; }

    // What a car off the track for `offFor` seconds gets.
    enum class Verdict { Wait, EndRun, Respawn };
    static Verdict Judge(float offFor, float grace, bool checkpointLevel);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    float offFor_ = 0.0f;
    float settle_ = 0.0f;
};

}  // namespace Game
