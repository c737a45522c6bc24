// The track is the only way to the finish: on every level a driver who leaves
// the road for the verge, or aims past the bounds for the open ground, and
// holds the throttle (backing off and trying again when held up, as the
// computer driver does, but not going round the other cars) never completes the level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "progress/SaveController.h"
#include "game/level/run/CheckpointController.h"
#include "game/level/run/Controller.h"
#include "game/level/run/FinishController.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/LevelRun.h"
#include "game/world/LevelTrack.h"
#include "game/scenes/StartScreen.h"
#include "game/drivers/TrackAutopilot.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "tests/game/LevelWorld.h"

namespace {

using namespace Game;

// A line the driver holds all the way down, metres across from the centre line.
struct BypassLine {
    const char* name;
    float pastRoadEdge;  // from the road's edge outwards
    float side;          // -1 left, 1 right
};

constexpr BypassLine kLines[] = {
    {"left verge", 1.1f, -1.0f},
    {"right verge", 1.1f, 1.0f},
    {"left, over the bounds", 14.0f, -1.0f},
    {"right, over the bounds", 14.0f, 1.0f},
};

constexpr float kSeconds = 80.0f;

TrackPlan StraightLine(float x, float finishZ) {
    TrackPlan plan;
    plan.line = {{-100.0f, x}, {finishZ + 400.0f, x}};
    return plan;
}

class TrackBypass : public testing_support::LevelWorld {
protected:
    // One run on `line`; false when the level could not start.
    bool Run(int modeId, int levelNumber, float x, AutopilotReport& report) {
        bool replaced = false;
        return RunLevel(*world_, modeId, levelNumber, kSeconds, kDt, report, [&] {
            Controller* run = Controller::Instance();
            UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
            if (replaced) return;
            auto* pilot = car ? car->GetComponent<TrackAutopilot>() : nullptr;
            if (!pilot) return;
            pilot->Plan = StraightLine(x, static_cast<float>(run->MaxScore()));
            // Held whatever the traffic: going round a rival takes the driver back onto the
            // road, and a run that overtook its way down the road finished on the road.
            pilot->WatchCars = false;
            replaced = true;
        });
    }
};

TEST_F(TrackBypass, NoLevelIsCompletedOffTheRoad) {
    platform::LogCapture quiet;  // level runs log a great deal
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    int runs = 0;
    std::printf("%-6s %-24s %-8s %s\n", "level", "line", "reached", "result");
    // BYPASS_ONLY=M-L tries one level (a developer looking at a failure).
    const char* only = std::getenv("BYPASS_ONLY");
    for (std::size_t m = 0; m < modes.size(); ++m)
        for (std::size_t l = 0; l < modes[m]->levels.size(); ++l) {
            if (only && std::to_string(m + 1) + "-" + std::to_string(l + 1) != only) continue;
            const Level& level = modes[m]->levels[l];
            auto track = LevelTrack::Load(level.scene);
            ASSERT_TRUE(track) << level.scene;
            // Each level with the car it is built for, the likeliest to get round or over anything.
            const std::string car = ToString(level.recommendedCar);
            SaveController::UnlockCar(car);
            SaveController::SetCurrentCarName(car);
            for (const auto& line : kLines) {
                const float x = line.side * (track->roadWidth * 0.5f + line.pastRoadEdge);
                AutopilotReport report;
                const std::string name = std::to_string(m + 1) + "-" + std::to_string(l + 1);
                SCOPED_TRACE(name + " " + line.name);
                ASSERT_TRUE(Run(static_cast<int>(m), static_cast<int>(l) + 1, x, report));
                std::printf("%-6s %-24s %5.1f %%  %s\n", name.c_str(), line.name, report.completion,
                            report.completed ? "COMPLETED" : "not completed");
                EXPECT_FALSE(report.completed) << "the finish was reached off the road, " << report.ToJson().Dump();
                ++runs;
            }
        }
    if (!only) {
        EXPECT_EQ(runs, 24 * static_cast<int>(std::size(kLines)));
    }
}

// Off the track for good: thrown off the pier into the water, or over the canyon's rock
// into the hills behind it.
class LeftTheTrack : public testing_support::LevelWorld {
protected:
    Controller* Start(int modeId, int levelNumber) {
        SaveController::SetIsKeyboardHelperAccepted(true);
        if (!StartScreen::StartLevel(modeId, levelNumber)) return nullptr;
        for (int i = 0; i < 120; ++i) {
            Tick(1);
            Controller* c = Controller::Instance();
            if (c && c->CurrentCar()) return c;
        }
        return nullptr;
    }
    static void Throw(UpgradableCarController& car, platform::Vector3 to) {
        auto* rb = car.GetComponent<platform::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        rb->SetPosition(to);
        rb->SetRotation(platform::Quaternion::identity);
        rb->SetVelocity(platform::Vector3::zero);
        rb->SetAngularVelocity(platform::Vector3::zero);
    }
};

TEST_F(LeftTheTrack, IntoTheWaterTheRunIsLostAfterAMoment) {
    Controller* run = Start(1, 1);  // the docks
    ASSERT_NE(run, nullptr);
    int lost = 0;
    run->OnLoseScreenAppeared.Subscribe([&] { ++lost; });
    TickSeconds(1.0f);
    Throw(*run->CurrentCar(), {25.0f, 1.0f, 60.0f});
    TickSeconds(1.0f);
    EXPECT_EQ(lost, 0) << "the run ended before the car had been gone a moment";
    EXPECT_EQ(FinishController::Instance(), nullptr);
    TickSeconds(3.0f);
    EXPECT_EQ(lost, 1);
    FinishController* finish = FinishController::Instance();
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->Won());
    EXPECT_FALSE(run->IsAtFinish());
}

TEST_F(LeftTheTrack, OnACheckpointLevelTheCarIsBackAtTheLastCheckpoint) {
    Controller* run = Start(2, 1);  // the quarry, checkpoints from z 220
    ASSERT_NE(run, nullptr);
    platform::Ref<UpgradableCarController> car = run->CurrentCar();
    ASSERT_NE(AttachAutopilot(*run), nullptr);
    CheckpointController* checkpoints = CheckpointController::Instance();
    ASSERT_NE(checkpoints, nullptr);
    for (int i = 0; i < 60 * 40 && checkpoints->PassedCount(*car) < 1; ++i) Tick(1);
    ASSERT_EQ(checkpoints->PassedCount(*car), 1);
    DetachAutopilot(*car);
    const float checkpointZ = checkpoints->RequestSpawnPos(*car)->position.z;
    const int reached = run->BestScoreInThisIteration();
    int lost = 0;
    run->OnLoseScreenAppeared.Subscribe([&] { ++lost; });
    // Over the rock and out into the hills, far down the track.
    Throw(*car, {40.0f, 3.0f, checkpointZ + 120.0f});
    TickSeconds(4.0f);
    ASSERT_TRUE(car);
    const platform::Vector3 at = car->GetTransform().Position();
    EXPECT_NEAR(at.z, checkpointZ, 6.0f);
    EXPECT_LT(std::fabs(at.x), 7.0f);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(FinishController::Instance(), nullptr);
    // The score is what the car reached on the track, not where it was thrown.
    EXPECT_LE(run->BestScoreInThisIteration(), reached + 2);
}

}  // namespace
