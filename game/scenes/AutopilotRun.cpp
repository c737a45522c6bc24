#include "game/scenes/AutopilotRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "game/drivers/LineAutopilot.h"
#include "game/scenes/TestTrackScene.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/Constants.h"
#include "vehicle/PlayerController.h"
#include "vehicle/TopSpeed.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

using platform::JsonValue;
using platform::Log;

JsonValue AutopilotReport::ToJson() const {
    JsonValue j = JsonValue::MakeObject();
    j.Set("level", level);
    j.Set("car", car);
    j.Set("completion", completion);
    j.Set("score", score);
    j.Set("completed", completed);
    j.Set("top_speed_kmh", topSpeedKmh);
    j.Set("gear_changes", gearChanges);
    j.Set("damage", damage);
    j.Set("coins", coins);
    if (levelRun) {
        j.Set("wallet", wallet);
        JsonValue paid = JsonValue::MakeObject();
        for (const auto& [reason, amount] : rewards) paid.Set(reason, amount);
        j.Set("rewards", paid);
        j.Set("checkpoints", checkpoints);
        j.Set("coins_picked", coinsPicked);
        j.Set("props_broken", propsBroken);
    }
    j.Set("sim_seconds", simSeconds);
    j.Set("wall_seconds", wallSeconds);
    return j;
}

float CarDamage(const Velk::VehicleController& car) {
    auto* damage = car.GetComponentInChildren<Velk::VehicleDamageController>(true);
    return damage ? damage->CurrentDamage : 0.0f;
}

namespace {

bool WriteReport(const std::string& path, const AutopilotReport& report) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.ToJson().Dump() << '\n';
    // Closing flushes the buffer, so a write that fails only at that point is still seen by the
    // check below; a file that never opened fails the same check.
    out.close();
    if (!out) {
        Log::ErrorFormat("Autopilot: could not write the report to {0}", path);
        return false;
    }
    return true;
}

}  // namespace

int RunAutopilot(platform::World& world, const platform::CommandLineOptions& opt) {
    if (!opt.autopilot) return -1;
    if (opt.seconds <= 0.0f || !std::isfinite(opt.seconds)) {
        std::fprintf(stderr, "crumple: --autopilot needs --seconds S with S > 0\n");
        return 2;
    }
    // Only the test track is drivable this way until the levels exist.
    if (!opt.level.empty() && opt.level != TestTrack::SceneName) {
        std::fprintf(stderr, "crumple: --autopilot knows no level '%s'; try --level %s\n", opt.level.c_str(),
                     TestTrack::SceneName);
        return 2;
    }
    if (world.ActiveScene().Name() != TestTrack::SceneName && !world.LoadSceneNow(TestTrack::SceneName).IsValid()) {
        Log::Error("Autopilot: the test track is not registered");
        return 1;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    const float dt = opt.frameTime > 0.0f ? opt.frameTime : 1.0f / 60.0f;
    // The first frame hands the car to the player.
    world.Tick(dt);
    Velk::PlayerController* player = Velk::PlayerController::Instance();
    platform::Ref<Velk::CarController> car = player ? player->Car() : nullptr;
    AutopilotReport report;
    report.level = TestTrack::SceneName;
    if (!car) {
        Log::Error("Autopilot: the player has no car to drive");
        if (!opt.report.empty()) WriteReport(opt.report, report);
        return 1;
    }
    report.car = car->VehicleName.empty() ? car->GetGameObject().Name() : car->VehicleName;
    auto& pilot = car->GetGameObject().AddComponent<LineAutopilot>();
    pilot.LineOrigin = {0, 0, 0};
    pilot.LineDirection = platform::Vector3::forward;
    pilot.StopDistance = TestTrack::StraightLength;
    car->CarControl = static_cast<Velk::ICarControl*>(&pilot);
    const auto gearWatch = car->OnChangeGearAction.Subscribe(pilot, [&report](int) { ++report.gearChanges; });

    const double simStart = platform::Time::GameTime();
    float best = 0.0f;
    Velk::TopSpeed topSpeed;
    const auto frames = static_cast<long>(std::ceil(opt.seconds / dt));
    for (long i = 0; i < frames && car && !platform::Application::IsQuitting(); ++i) {
        world.Tick(dt);
        if (!car) break;
        best = std::max(best, car->GetTransform().Position().z);
        report.topSpeedKmh = topSpeed.Add(car->CurrentSpeed() * Velk::C::KPHMult, dt);
    }
    if (car) car->OnChangeGearAction.Unsubscribe(gearWatch);
    if (car) report.damage = CarDamage(*car);
    report.score = best;
    report.completion = TestTrack::Completion(best) * 100.0f;
    report.completed = report.completion >= 100.0f;
    report.simSeconds = platform::Time::GameTime() - simStart;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!opt.report.empty() && !WriteReport(opt.report, report)) return 1;
    if (opt.report.empty()) std::printf("%s\n", report.ToJson().Dump().c_str());
    return report.completed ? 0 : 1;
}

}  // namespace Game
