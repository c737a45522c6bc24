// A level replays exactly: the same seed, content and driver give the same run,
// step for step, in a fresh world of the same process (the car hits loose bricks
// all the way, so any order that follows memory addresses shows up).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "game/economy/UpgradableCarController.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/LevelScene.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using namespace Game;

namespace {

struct RunEnd {
    platform::Vector3 position, velocity;
    platform::Quaternion rotation;
    float score = 0.0f;
    int frames = 0;
};

using LevelId = std::pair<int, int>;  // mode index, level number
constexpr LevelId kBrickWalls{2, 8};  // 3-8: walls of loose bricks

// A level for `seconds`, from a fresh save and a fresh world; with `before`, that
// level is run first in the same world for as long.
RunEnd PlayOnce(float seconds, LevelId level = kBrickWalls, std::optional<LevelId> before = std::nullopt) {
    testing_support::TempDir save;
    platform::Preferences::Open(save.Path());
    platform::Random::InitState(1);
    platform::Time::Reset();
    RunEnd end;
    {
        platform::World world;
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        FlowScenes::RegisterLoading(world);
        FlowScenes::RegisterOthers(world);
        LevelScene::RegisterAll(world);
        SaveController::Init();
        AutopilotReport report;
        if (before) {
            EXPECT_TRUE(RunLevel(world, before->first, before->second, seconds, 1.0f / 60.0f, report));
        }
        const bool ran = RunLevel(world, level.first, level.second, seconds, 1.0f / 60.0f, report, [&end] {
            Controller* run = Controller::Instance();
            UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
            auto* body = car ? car->GetComponent<platform::Rigidbody>() : nullptr;
            if (!body) return;
            end.position = body->Position();
            end.rotation = body->Rotation();
            end.velocity = body->Velocity();
            ++end.frames;
        });
        EXPECT_TRUE(ran);
        end.score = report.score;
    }
    platform::Preferences::UseInMemory();
    return end;
}

void ExpectSameRun(const RunEnd& first, const RunEnd& second) {
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.score, second.score);
    // Bit for bit: a replay is the same arithmetic in the same order.
    EXPECT_EQ(first.position.x, second.position.x);
    EXPECT_EQ(first.position.y, second.position.y);
    EXPECT_EQ(first.position.z, second.position.z);
    EXPECT_EQ(first.rotation.x, second.rotation.x);
    EXPECT_EQ(first.rotation.y, second.rotation.y);
    EXPECT_EQ(first.rotation.z, second.rotation.z);
    EXPECT_EQ(first.rotation.w, second.rotation.w);
    EXPECT_EQ(first.velocity.x, second.velocity.x);
    EXPECT_EQ(first.velocity.y, second.velocity.y);
    EXPECT_EQ(first.velocity.z, second.velocity.z);
}

}  // namespace

TEST(LevelReplay, SameSeedGivesTheSameRunInAFreshWorld) {
    const RunEnd first = PlayOnce(20.0f);
    const RunEnd second = PlayOnce(20.0f);
    ASSERT_GT(first.frames, 1000);
    EXPECT_GT(first.score, 50.0f);  // the car got going and met the bricks
    ExpectSameRun(first, second);
}

// A level run after another in the same process (as `--level all` runs them) is the
// run that level gives alone: the earlier level leaves nothing that steers it (clocks,
// the random generator, the physics world's history).
TEST(LevelReplay, ALevelAfterAnotherRunsAsItDoesAlone) {
    const LevelId second{0, 2};  // 1-2, with rivals whose boosts are drawn at random
    const RunEnd alone = PlayOnce(20.0f, second);
    const RunEnd after = PlayOnce(20.0f, second, LevelId{0, 1});
    ASSERT_GT(alone.frames, 1000);
    ExpectSameRun(alone, after);
}
