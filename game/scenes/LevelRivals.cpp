#include "game/scenes/LevelRivals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "game/bots/BotsSpawner.h"
#include "game/bots/RivalsTuning.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "game/level/run/Controller.h"
#include "game/scenes/AutopilotRun.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "vehicle/ai/AITrigger.h"

namespace Game {

using platform::Vector3;

namespace {

constexpr float kEdge = 1.6f;        // a car's half width and a little, from the road's edge
constexpr float kBefore = 30.0f;     // single file from this far before a piece ...
constexpr float kAfter = 12.0f;      // ... to this far past it
constexpr float kPastFinish = 20.0f; // the route ends on the run-out beyond the finish line
constexpr float kSpacing = 6.0f;     // metres between waypoints

// The line-up from weakest to strongest.
const std::vector<Car>& CarsOrder() {
    static const std::vector<Car> order{Car::Velk86_Stock, Car::Van, Car::ZUV_4x4, Car::Suv, Car::Sport, Car::S34_Race};
    return order;
}

// 0 where the bots ride single file on the plan's line (round pieces, over jumps), 1 on open road.
float OpenRoad(const TrackPlan& plan, float z) {
    float open = 1.0f;
    auto near = [&](float from, float to) {
        if (z >= from - kBefore && z <= to + kAfter) open = 0.0f;
        else if (z < from - kBefore) open = std::min(open, std::clamp((from - kBefore - z) / 15.0f, 0.0f, 1.0f));
        else open = std::min(open, std::clamp((z - to - kAfter) / 15.0f, 0.0f, 1.0f));
    };
    for (const auto& f : plan.footprints) near(f.z0, f.z1);
    for (const auto& s : plan.stretches)
        if (s.straight || s.speed < plan.cruiseSpeed) near(s.from, s.to);
    return open;
}

}  // namespace

Vector3 LevelRivals::GridSlot(int index) {
    static const Vector3 slots[kMaxBots] = {{-4.5f, 0, 2}, {4.5f, 0, 2}, {0, 0, -7}, {-4.5f, 0, -7}, {4.5f, 0, -7}};
    return slots[std::clamp(index, 0, kMaxBots - 1)];
}

int LevelRivals::BotCount(const std::string& scene) {
    // CRUMPLE_RIVALS=N (0 to 5): every level with N rivals, whatever its file says
    // (a developer's comparison and the benchmark).
    if (const char* env = std::getenv("CRUMPLE_RIVALS"); env && *env) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end && *end == 0 && n >= 0 && n <= kMaxBots) return static_cast<int>(n);
    }
    auto json = platform::DataAssets::LoadJson("levels/" + scene);
    const platform::JsonValue* bots = json ? json->Find("bots") : nullptr;
    if (!bots) return 0;
    if (!bots->IsInt() || bots->AsInt() < 0 || bots->AsInt() > kMaxBots) {
        platform::Log::ErrorFormat("content/levels/{0}.json: \"bots\" must be a whole number from 0 to {1}; no rivals",
                                   scene, kMaxBots);
        return 0;
    }
    return static_cast<int>(bots->AsInt());
}

std::vector<Velk::WaypointData> LevelRivals::Route(const TrackPlan& plan, float fromZ, float laneX, float finishZ,
                                                  float endZ) {
    std::vector<Velk::WaypointData> points;
    const float hw = plan.roadHalfWidth;
    if (!std::isfinite(fromZ)) fromZ = 0.0f;
    if (!std::isfinite(laneX)) laneX = 0.0f;
    // A route runs forward, at least a metre, and at most as far as the scenery goes.
    endZ = std::isfinite(endZ) ? std::clamp(endZ, fromZ + 1.0f, fromZ + 100000.0f) : fromZ + 1.0f;
    for (float z = fromZ;; z = std::min(z + kSpacing, endZ)) {
        float line = plan.XAt(z);
        // Over ramps and jumps the line holds the take-off's x: the plan may
        // already be heading for the next gap, which a car in the air cannot follow.
        for (const auto& st : plan.stretches)
            if (st.straight && z >= st.from && z <= st.to) {
                line = plan.XAt(st.from);
                break;
            }
        // From the grid slot onto the planned line over the first 40 m; on open road
        // each bot keeps to its own side of it; past the finish it pulls over into its
        // own lane to stop.
        const float settle = std::clamp((z - fromZ) / 40.0f, 0.0f, 1.0f);
        const float home = std::clamp((z - finishZ - 4.0f) / 10.0f, 0.0f, 1.0f);
        const float road = OpenRoad(plan, z);
        const float onLine = line + laneX * (0.6f * road * (1.0f - home) + home);
        const float x = std::clamp(laneX * (1.0f - settle) + onLine * settle, -hw + kEdge, hw - kEdge);
        const float open = road * (1.0f - home);
        const float left = std::max(0.0f, (x - (-hw + kEdge)) * open);
        const float right = std::max(0.0f, ((hw - kEdge) - x) * open);
        points.push_back({{x, 0, z}, left, right, plan.SpeedAt(z)});
        if (z >= endZ) break;
    }
    return points;
}

int LevelRivals::BuildZones(const LevelTrack& track, platform::Transform* parent) {
    int n = 0;
    for (const AIZone& zone : track.aiZones) {
        auto& o = platform::GameObject::Create(platform::Format("Rival zone {0}", ++n), parent);
        o.GetTransform().SetPosition({zone.x, 2.0f, zone.z + zone.length * 0.5f});
        auto& box = o.AddComponent<platform::BoxCollider>();
        box.SetSize({zone.width > 0.0f ? zone.width : track.roadWidth, 4.0f, zone.length});
        box.SetIsTrigger(true);
        auto& trigger = o.AddComponent<Velk::AITrigger>();
        trigger.SpeedLimit = zone.speedKmh / 3.6f;
        trigger.BoostProbability = zone.boost;
    }
    return n;
}

BotsSpawner* LevelRivals::Build(const Level& level, const LevelTrack& track) {
    const float finishZ = static_cast<float>(level.maxPossibleScore);
    const TrackPlan plan = TrackPlan::Make(track, finishZ);
    const int bots = BotCount(track.scene);
    const RivalsTuning tuning = RivalsTuning::Load();
    const auto config = tuning.driving;
    auto& routes = platform::GameObject::Create("Rival routes");
    std::vector<platform::Ref<Velk::AIPath>> paths;
    for (int i = 0; i < std::max(1, bots); ++i) {
        auto& o = platform::GameObject::Create(platform::Format("Route {0}", i + 1), &routes.GetTransform());
        auto& path = o.AddComponent<Velk::AIPath>();
        const Vector3 slot = GridSlot(i);
        path.LoopedPath = false;
        path.AIConfigAsset = config;
        // The second row stops further on, clear of the first.
        path.Waypoints = Route(plan, slot.z, slot.x, finishZ, finishZ + kPastFinish + (i >= 3 ? 25.0f : 0.0f));
        path.Build();
        paths.emplace_back(&path);
    }
    if (bots == 0) return nullptr;
    BuildZones(track, &routes.GetTransform());
    auto& spawnerObject = platform::GameObject::Create("Rivals");
    auto& spawner = spawnerObject.AddComponent<BotsSpawner>();
    spawner._paths = paths;
    spawner._chanceOfRandomCar = tuning.chanceOfRandomCar;
    spawner.engineLevels = tuning.engineLevels;
    spawner.steerLevels = tuning.steerLevels;
    for (Car c : CarsOrder())
        if (auto t = UpgradableCarController::MakeTemplate(ToString(c))) spawner._carControllerPrefabs.push_back({c, *t});
    // The line-up holds only the cars that could be built, in the same order.
    for (const auto& t : spawner._carControllerPrefabs) spawner._carsOrder.push_back(t.type);
    for (int i = 0; i < bots; ++i) spawner._spawnPoints.push_back({GridSlot(i) + Vector3{0, 0.3f, 0}});
    spawnerObject.AddComponent<RivalsWatch>().finishZ = finishZ;
    spawner.random = platform::RandomGenerator(static_cast<std::uint32_t>(std::hash<std::string>{}(track.scene)));
    return &spawner;
}

}  // namespace Game

namespace Game {

namespace {

bool Ahead(const RivalsWatch::Entry& a, const RivalsWatch::Entry& b) {
    const bool aHome = a.finishedAt >= 0.0, bHome = b.finishedAt >= 0.0;
    if (aHome != bHome) return aHome;
    if (aHome) return a.finishedAt < b.finishedAt;
    return a.bestZ > b.bestZ;
}

void Track(RivalsWatch::Entry& e, float z, float finishZ) {
    e.bestZ = std::max(e.bestZ, z);
    if (e.finishedAt < 0.0 && z >= finishZ) e.finishedAt = platform::Time::GameTime();
}

}  // namespace

void RivalsWatch::Update() {
    auto* spawner = GetComponent<BotsSpawner>();
    if (!spawner) return;
    if (startedAt_ < 0.0 && spawner->Released()) startedAt_ = platform::Time::GameTime();
    const auto& bots = spawner->Bots();
    if (rivals_.size() < bots.size()) rivals_.resize(bots.size());
    for (std::size_t i = 0; i < bots.size(); ++i) {
        const auto& bot = bots[i];
        if (!bot) continue;
        Entry& e = rivals_[i];
        if (e.car.empty())
            if (auto* car = bot->GetComponent<UpgradableCarController>()) e.car = ToString(car->CarType());
        Track(e, bot->GetTransform().Position().z, finishZ);
        e.recoveries = bot->BackOuts() + bot->Repairs();
        e.longestStuck = bot->LongestStuck();
        auto* vehicle = bot->GetComponent<Velk::VehicleController>();
        if (vehicle) e.damage = CarDamage(*vehicle);
        // CRUMPLE_RIVALS_TRACE=1 prints every bot twice a second.
        static const bool trace = std::getenv("CRUMPLE_RIVALS_TRACE") != nullptr;
        if (trace && vehicle && platform::Time::FrameCount() % 30 == 0) {
            const Vector3 p = bot->GetTransform().Position();
            std::printf("  bot %zu t %6.1f  x %6.2f y %5.2f z %7.2f  %5.1f m/s  limit %5.1f  progress %7.1f  off %5.2f  pedals %.2f/%.2f steer %5.2f%s  backs %d repairs %d\n",
                        i, platform::Time::GameTime(), p.x, p.y, p.z, vehicle->CurrentSpeed(), bot->SpeedLimit,
                        bot->ProgressDistance, bot->CurrentHorizontalOffset, bot->Acceleration(), bot->BrakeReverse(),
                        bot->Horizontal(), bot->Reverse() ? " reversing" : "", bot->BackOuts(), bot->Repairs());
        }
    }
    if (Controller* run = Controller::Instance())
        if (auto* car = run->CurrentCar()) Track(player_, car->GetTransform().Position().z, finishZ);
}

int RivalsWatch::PlayerPosition() const {
    int place = 1;
    for (const auto& r : rivals_) place += Ahead(r, player_) ? 1 : 0;
    return place;
}

bool RivalsWatch::StillRacing() const {
    auto* spawner = GetComponent<BotsSpawner>();
    if (!spawner || !spawner->Released()) return spawner != nullptr;
    for (const auto& r : rivals_)
        if (r.finishedAt < 0.0) return true;
    return false;
}

platform::JsonValue& RivalsWatch::Last() {
    static platform::JsonValue last;
    return last;
}

void RivalsWatch::Snapshot() {
    platform::JsonValue& out = Last();
    out = platform::JsonValue();
    auto* watch = platform::FindObjectOfType<RivalsWatch>();
    if (!watch) return;
    out = platform::JsonValue::MakeObject();
    platform::JsonValue list = platform::JsonValue::MakeArray();
    const float finish = watch->finishZ > 0.0f ? watch->finishZ : 1.0f;
    for (const auto& r : watch->Rivals()) {
        platform::JsonValue j = platform::JsonValue::MakeObject();
        j.Set("car", r.car);
        j.Set("completion", std::clamp(100.0f * r.bestZ / finish, 0.0f, 100.0f));
        j.Set("finished", r.finishedAt >= 0.0);
        j.Set("damage", r.damage);
        j.Set("stuck_recoveries", r.recoveries);
        if (r.finishedAt >= 0.0) j.Set("time_s", r.finishedAt - watch->startedAt_);
        j.Set("longest_stuck_s", r.longestStuck);
        list.Push(std::move(j));
    }
    out.Set("rivals", std::move(list));
    out.Set("position", watch->PlayerPosition());
}

void RivalsWatch::RaceOn(const std::function<void()>& step, long frames) {
    platform::Ref<RivalsWatch> watch = platform::FindObjectOfType<RivalsWatch>();
    for (long i = 0; i < frames && watch && watch->StillRacing(); ++i) step();
}

std::string RivalsWatch::Summary() {
    const platform::JsonValue& last = Last();
    const platform::JsonValue* rivals = last.Find("rivals");
    if (!rivals) return {};
    int home = 0, recoveries = 0;
    for (const auto& r : rivals->AsArray()) {
        home += r.Find("finished") && r.Find("finished")->AsBool() ? 1 : 0;
        recoveries += r.Find("stuck_recoveries") ? static_cast<int>(r.Find("stuck_recoveries")->AsInt()) : 0;
    }
    const platform::JsonValue* position = last.Find("position");
    return platform::Format("rivals {0}/{1} home, {2} recoveries, player position {3}", home, rivals->AsArray().size(),
                            recoveries, position ? position->AsInt() : 0);
}

bool RivalsWatch::AddToReport(platform::JsonValue& report) {
    const platform::JsonValue& last = Last();
    if (!last.IsObject()) return false;
    for (const auto& [key, value] : last.AsObject()) report.Set(key, value);
    return true;
}

}  // namespace Game
