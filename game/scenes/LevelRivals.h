#pragma once
// The rivals of a level: routes down its track worked out from the driving
// plan (the line round what is in the way, the speeds that clear its jumps),
// one per grid slot, and the spawner that lines the bots up on them.
// content/levels/<scene>.json "bots": how many rivals start (0 to 5).
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/storage/Json.h"

#include "game/world/LevelTrack.h"
#include "game/world/TrackPlan.h"
#include "platform/core/Vector3.h"
#include "vehicle/ai/AIPath.h"

namespace platform {
class Transform;
}

namespace Game {

struct Level;
class BotsSpawner;

struct LevelRivals {
    static constexpr int kMaxBots = 5;
    // Grid slots: beside the player's start (z = 2), then a row of three behind it.
    static platform::Vector3 GridSlot(int index);
    // "bots" of the level file, within 0..5; 0 when absent (errors logged for bad values).
    static int BotCount(const std::string& scene);
    // Waypoints from `fromZ` (starting `laneX` across) to past the finish.
    static std::vector<Velk::WaypointData> Route(const TrackPlan& plan, float fromZ, float laneX, float finishZ,
                                                 float endZ);
    // The level's routes (one per bot, at least one) and, with bots, its spawner and rivals' zones.
    static BotsSpawner* Build(const Level& level, const LevelTrack& track);
    // A trigger box with its AITrigger for each of the track's zones, under `parent`.
    static int BuildZones(const LevelTrack& track, platform::Transform* parent);
};

// Watches the race as it runs: how far each car got along the track, when it
// crossed the finish line, how often a bot had to recover.
class RivalsWatch : public platform::Behaviour {
public:
    struct Entry {
        std::string car;
        float bestZ = 0.0f;
        double finishedAt = -1.0;  // game time; negative until it crosses the line
        float damage = 0.0f;
        int recoveries = 0;
        float longestStuck = 0.0f;
    };
    float finishZ = 0.0f;

    void Update() override;
    const std::vector<Entry>& Rivals() const { return rivals_; }
    // The player's place among all cars: first home, or furthest along when not home.
    int PlayerPosition() const;
    bool StillRacing() const;

    // "rivals" and "position" of the running level, for its report; none without rivals.
    static bool AddToReport(platform::JsonValue& report);
    // The last level's entries, kept when the level closes.
    static platform::JsonValue& Last();
    // Steps the world (at most `frames` times) while rivals are still on their way home.
    static void RaceOn(const std::function<void()>& step, long frames);
    // "rivals 3/4 home, position 2", from Last(); empty without rivals.
    static std::string Summary();
    // Records the running level's state into Last().
    static void Snapshot();

private:
    std::vector<Entry> rivals_;
    Entry player_;
    double startedAt_ = -1.0;  // game time the rivals were released
};

}  // namespace Game
