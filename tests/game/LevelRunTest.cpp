// The run of a level: score rules, the arrow rule, the analytics percentage,
// the upgrade levels a car is built with, and whole runs through the scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "game/economy/Wallet.h"
#include "game/level/LoadingScene.h"
#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/level/run/FinishController.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/StartScreen.h"
#include "game/drivers/TrackAutopilot.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"
#include "vehicle/CarControllerInput.h"

using namespace Game;
using platform::LogCapture;
using platform::LogLevel;
using platform::Preferences;

// The distance is cut toward zero, limited to 0 up to the track length, and never lowers the best:
// 57.9 gives 57, and 20 after a best of 57 stays 57. The extremes matter because converting NaN or
// 1e12 straight to int is undefined: NaN must keep the best of 10, and 1e12 must end at 300. A
// track length of 0 gives 0 even over a best of 5.
TEST(ControllerRulesTest, ScoreIsTruncatedClampedAndKeepsTheBest) {
    struct Case {
        int best;
        float z;
        int max;
        int expected;
    } cases[] = {
        {0, -3.0f, 300, 0},     {0, 57.9f, 300, 57},       {57, 20.0f, 300, 57},
        {57, 300.2f, 300, 300}, {10, NAN, 300, 10},        {0, 1e12f, 300, 300},
        {0, -0.9f, 300, 0},     {5, 50.0f, 0, 0},  // no track length: nothing to count
    };
    for (const auto& c : cases)
        EXPECT_EQ(Controller::ScoreAfter(c.best, c.z, c.max), c.expected) << c.best << " " << c.z << " " << c.max;
}

TEST(ControllerRulesTest, CompletionPercentageRoundsHalvesToEven) {
    EXPECT_EQ(Controller::CompletionPercentage(45, 300), 15);
    EXPECT_EQ(Controller::CompletionPercentage(1, 8), 12);
    EXPECT_EQ(Controller::CompletionPercentage(3, 8), 38);
    EXPECT_EQ(Controller::CompletionPercentage(10, 0), 0);
    EXPECT_EQ(Controller::CompletionPercentage(360, 260), 100);  // a win's best includes the finish bonus
    EXPECT_EQ(Controller::CompletionPercentage(-5, 260), 0);
}

// Both conditions have to hold. At 10 against a limit of 20 the undamaged 1.0 hides the arrow and
// 0.8 shows it; at 25 the same 0.8 hides it again.
TEST(ControllerRulesTest, ArrowShowsOnlyForASlowDamagedCar) {
    EXPECT_FALSE(Controller::ShouldShowArrow(10, 1.0f, 20));
    EXPECT_TRUE(Controller::ShouldShowArrow(10, 0.8f, 20));
    EXPECT_FALSE(Controller::ShouldShowArrow(25, 0.8f, 20));
}

namespace {

// Gives each test a store in its own temporary directory. TearDown switches the shared store to
// memory while dir_ still exists, so the store no longer refers to the directory when that member
// is destroyed.
class SavedGame : public testing::Test {
protected:
    void SetUp() override { Preferences::Open(dir_.Path()); }
    void TearDown() override { Preferences::UseInMemory(); }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(SavedGame, CarStartsWithTheStoredLevelsAndClampsUnknownOnes) {
    platform::World w;
    w.AddSystem(std::make_unique<platform::PhysicsWorld>());
    // Stored before the car is built. Level 2 exists among the three engine levels below, whereas
    // 7 lies beyond the two steer levels and must come down to the last one, 1, with a warning.
    SaveController::SetUpgradeLevel("X", CarUpgradeType::Engine, 2);
    SaveController::SetUpgradeLevel("X", CarUpgradeType::Controllability, 7);
    LogCapture log;
    w.BeginConstruction();
    auto& go = platform::GameObject::Create("X");
    auto& car = go.AddComponent<UpgradableCarController>();
    car.Engine.MaxMotorTorque = 999;  // the authored default loses to the stored level
    std::vector<Velk::CarController::EngineConfig> engines(3);
    // Torques of 100, 150 and 200, so the final value shows which level was applied: 200 can only
    // come from level 2, not from the authored 999.
    for (int i = 0; i < 3; ++i) engines[static_cast<std::size_t>(i)].MaxMotorTorque = 100.0f + 50.0f * i;
    car._enginesConfig.SetLevels(engines);
    std::vector<Velk::CarController::SteerConfig> steers(2);
    steers[1].MaxSteerAngle = 33;
    car._steerConfig.SetLevels(steers);
    // The level tables are filled in before construction ends, and the applied levels are read
    // only after it.
    w.EndConstruction();
    EXPECT_EQ(car._enginesConfig.Level(), 2);
    EXPECT_FLOAT_EQ(car.Engine.MaxMotorTorque, 200.0f);
    EXPECT_EQ(car._steerConfig.Level(), 1);
    EXPECT_FLOAT_EQ(car.Steer.MaxSteerAngle, 33.0f);
    EXPECT_TRUE(log.Contains("Controllability level 7 is not authored", LogLevel::Warning));

    // The call changes nothing: it logs an error that points to SaveController, and the level
    // stays 2.
    car._enginesConfig.Upgrade();
    EXPECT_TRUE(log.Contains("Obsolete method called\nSet level directly using SaveController.SetUpgradeLevel",
                             LogLevel::Error));
    EXPECT_EQ(car._enginesConfig.Level(), 2);
}

namespace {

// The game's scenes in a headless world, as the executable registers them.
class LevelFlow : public SavedGame {
protected:
    void SetUp() override {
        SavedGame::SetUp();
        world_ = std::make_unique<platform::World>();
        platform::Time::Reset();
        world_->AddSystem(std::make_unique<platform::PhysicsWorld>());
        RegisterScenes();
    }
    virtual void RegisterScenes() {
        FlowScenes::RegisterLoading(*world_);
        FlowScenes::RegisterOthers(*world_);
        LevelScene::RegisterAll(*world_);
    }
    void TearDown() override {
        world_.reset();
        SavedGame::TearDown();
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) world_->Tick(1.0f / 60.0f);
    }
    std::unique_ptr<platform::World> world_;
};

}  // namespace

TEST_F(LevelFlow, LoadingOpensTheFirstLevelOnFirstLaunchThenTheStartScreen) {
    // Both rounds share one store. The first finds it fresh and goes straight to a level, whose
    // controller clears the first-launch mark; the second therefore ends on the start screen.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        platform::Time::Reset();
        world_->LoadSceneNow(FlowScenes::Loading);
        // The loading object goes with its scene in the frame the level opens.
        platform::Ref<LoadingScene> loading = platform::FindObjectOfType<LoadingScene>();
        ASSERT_TRUE(loading);
        bool sawHeld = false;
        // Stops as soon as another scene is active, or after 600 frames, which is 10 seconds of
        // game time.
        for (int i = 0; i < 600 && world_->ActiveScene().Name() == FlowScenes::Loading; ++i) {
            world_->Tick(1.0f / 60.0f);
            // The reference is tested on each frame because the loading object may be gone after
            // the tick. The state looked for is a load that has reached 0.9 while scene activation
            // is still refused.
            if (loading && !loading->loadingScene.HasFailed() && loading->loadingScene.Progress() >= 0.9f &&
                !loading->loadingScene.AllowSceneActivation())
                sawHeld = true;
        }
        EXPECT_TRUE(sawHeld);  // the load waited with activation held
        if (launch == 0) {
            EXPECT_EQ(world_->ActiveScene().Name(), "Level_1_1");
            EXPECT_EQ(SaveController::CurrentCarName(), FlowScenes::FirstCarName);
            EXPECT_TRUE(SaveController::IsCarUnlocked(FlowScenes::FirstCarName));
            // The level needs some frames to run before its controller has cleared the mark.
            Tick(5);
            EXPECT_FALSE(SaveController::IsFirstGameLaunch());  // the level's controller cleared it
        } else {
            EXPECT_EQ(world_->ActiveScene().Name(), FlowScenes::StartScreen);
        }
    }
}

TEST_F(LevelFlow, AbandonedRunOpensTheLoseScreenOnce) {
    SaveController::UnlockCar("Velk86_Stock");
    SaveController::SetCurrentCarName("Velk86_Stock");
    ASSERT_TRUE(StartScreen::StartLevel(0, 1));
    Tick(10);
    Controller* c = Controller::Instance();
    // Fatal, since the lines after it use the pointer.
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->CurrentCar(), nullptr);
    int lose = 0, finished = 0, completed = 0;
    c->OnLoseScreenAppeared.Subscribe([&] { ++lose; });
    c->OnFinishClicked.Subscribe([&] { ++finished; });
    c->OnLevelCompleted.Subscribe([&] { ++completed; });
    // Two taps in one frame end the run once.
    c->FinishClickHandler();
    c->FinishClickHandler();
    // Enough frames for the lose screen to open, and for a second one to show up in the counters
    // if the repeated tap had counted.
    Tick(30);
    EXPECT_EQ(lose, 1);
    EXPECT_EQ(finished, 1);
    // Giving up is not a completion, so the completed event must stay silent although the run has
    // ended.
    EXPECT_EQ(completed, 0);
    FinishController* finish = FinishController::Instance();
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->Won());
    finish->RestartLevel();
    Tick(10);
    // The restart goes back to the level that was started above, number 1 of mode 0.
    EXPECT_EQ(world_->ActiveScene().Name(), "Level_1_1");
}

TEST_F(LevelFlow, UnknownStoredCarDrivesTheFirstUnlockedOne) {
    SaveController::UnlockCar("Velk86_Stock");
    // A name in the store that matches no car. The run must still start, with the unlocked car and
    // a warning that names the missing one.
    SaveController::SetCurrentCarName("Gone_Car");
    LogCapture log;
    ASSERT_TRUE(StartScreen::StartLevel(0, 2));
    Tick(10);
    Controller* c = Controller::Instance();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->CurrentCar(), nullptr);
    EXPECT_EQ(c->CurrentCar()->GetGameObject().Name(), "Velk86_Stock");
    EXPECT_TRUE(log.Contains("No car named \"Gone_Car\"", LogLevel::Warning));
}

// A completed run: the level completes once, the completion is stored once,
// the first completion is known from before it was stored, the best score
// includes the completion bonus. The run starts from a fresh save, where the
// engine waits for the keyboard hint to be accepted.
TEST_F(LevelFlow, CompletedRunStoresItsScoreOnce) {
    SaveController::UnlockCar("Velk86_Stock");
    SaveController::SetCurrentCarName("Velk86_Stock");
    AutopilotReport report;
    int completed = 0;
    bool firstCompletion = false;
    // The overlay and the finish scene load too: listen once, to the level's own controller.
    bool listening = false;
    // Subscribed before RunLevel, because the level is loaded inside that call and its controller
    // doesn't exist earlier.
    auto sub = world_->sceneLoaded.Subscribe([&](platform::Scene, platform::LoadSceneMode) {
        if (Controller* c = Controller::Instance(); c && !listening) {
            listening = true;
            // c is captured by value, as it lives only inside the if statement and a reference to
            // it would dangle once the event fires. The flag set above keeps later scene loads
            // from subscribing again, which would count one completion twice.
            c->OnLevelCompleted.Subscribe(*c, [&, c] {
                ++completed;
                firstCompletion = c->IsFirstCompletion();
            });
        }
    });
    ASSERT_TRUE(RunLevel(*world_, 0, 2, 90.0f, 1.0f / 60.0f, report));
    // The handler refers to locals of this test, while the world lives on until TearDown, so it is
    // removed before they go out of scope.
    world_->sceneLoaded.Unsubscribe(sub);
    ASSERT_TRUE(report.completed) << report.ToJson().Dump();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(firstCompletion);
    // The completed count holds the one-based number 2, while the best score of the same level
    // sits under the zero-based index 1. That score is the track's 300 plus the bonus of 100, and
    // with no other level played it is also the total.
    EXPECT_EQ(SaveController::GetCompletedLevels(0), 2);
    EXPECT_EQ(SaveController::GetBestScore(0, 1), 300 + 100);
    EXPECT_EQ(SaveController::TotalScore(), 400);
    EXPECT_FLOAT_EQ(report.completion, 100.0f);
}

// The report of a run says what it paid: for a win the win screen's rewards
// in its order, adding up to the coins the wallet gained; for a run given up
// when its time ran out the lose screen's consolation, no rewards. And the
// damage the car took on the way (the won run hits the level's obstacles).
TEST_F(LevelFlow, ReportTellsWhatTheRunPaidAndTheCarsDamage) {
    SaveController::UnlockCar("Velk86_Stock");
    SaveController::SetCurrentCarName("Velk86_Stock");
    Wallet::Load();
    struct Case {
        int levelNumber;
        float seconds;
        bool completed;
    } cases[] = {{2, 90.0f, true}, {1, 5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNumber);
        const int before = Wallet::Money();
        AutopilotReport report;
        ASSERT_TRUE(RunLevel(*world_, 0, c.levelNumber, c.seconds, 1.0f / 60.0f, report));
        ASSERT_EQ(report.completed, c.completed) << report.ToJson().Dump();
        int sum = 0;
        for (const auto& [reason, coins] : report.rewards) sum += coins;
        EXPECT_GT(report.coins, 0);
        EXPECT_EQ(report.wallet, Wallet::Money());
        EXPECT_EQ(report.wallet, before + report.coins);
        EXPECT_EQ(report.checkpoints, 0);  // levels without checkpoints
        const auto json = report.ToJson();
        ASSERT_NE(json.Find("rewards"), nullptr);
        EXPECT_EQ(json.Find("rewards")->AsObject().size(), report.rewards.size());
        if (c.completed) {
            // What the win screen listed, and the track coins picked up on the way (1 each).
            EXPECT_EQ(report.coins, sum + report.coinsPicked);
            ASSERT_FALSE(report.rewards.empty());
            EXPECT_EQ(report.rewards.back().first, "LevelCompletion");
            EXPECT_GT(report.damage, 0.0f);
        } else {
            EXPECT_TRUE(report.rewards.empty());
        }
    }
}

// The driver takes the car and gives it back to the player's own controls;
// taking it again reuses the same driver.
TEST_F(LevelFlow, AutopilotTakesTheCarAndGivesItBack) {
    SaveController::UnlockCar("Velk86_Stock");
    SaveController::SetCurrentCarName("Velk86_Stock");
    ASSERT_TRUE(StartScreen::StartLevel(0, 1));
    Tick(10);
    Controller* c = Controller::Instance();
    ASSERT_TRUE(c && c->CurrentCar());
    UpgradableCarController& car = *c->CurrentCar();
    auto* input = car.CarControl.Get();
    ASSERT_NE(dynamic_cast<Velk::CarControllerInput*>(input), nullptr);
    TrackAutopilot* pilot = AttachAutopilot(*c);
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(car.CarControl.Get(), static_cast<Velk::ICarControl*>(pilot));
    DetachAutopilot(car);
    EXPECT_EQ(car.CarControl.Get(), input);
    EXPECT_FALSE(pilot->Enabled());
    EXPECT_EQ(AttachAutopilot(*c), pilot);
    EXPECT_TRUE(pilot->Enabled());
    EXPECT_EQ(car.CarControl.Get(), static_cast<Velk::ICarControl*>(pilot));
}


// A level scene opened by name (--scene Level_2_1), not from the map: its mode
// is held, so the overlay names the track and the run counts for that level.
TEST_F(LevelFlow, LevelSceneOpenedByNameHoldsItsMode) {
    SaveController::UnlockCar("Velk86_Stock");
    SaveController::SetCurrentCarName("Velk86_Stock");
    ASSERT_EQ(MapConfigInstance::Instance(), nullptr);
    world_->LoadSceneNow("Level_2_1");
    Tick(5);
    MapConfigInstance* held = MapConfigInstance::Instance();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->mapConfig, nullptr);
    EXPECT_EQ(held->mapConfig->levels.at(0).scene, "Level_2_1");
    EXPECT_FALSE(held->mapConfig->modeName.empty());
    EXPECT_EQ(SaveController::CurrentlyRunningLevel(), (SaveController::LevelId{1, 1}));
    // Opened from the map, the chosen mode and level stay.
    ASSERT_TRUE(StartScreen::StartLevel(0, 3));
    Tick(5);
    EXPECT_EQ(SaveController::CurrentlyRunningLevel(), (SaveController::LevelId{3, 0}));
    EXPECT_EQ(MapConfigInstance::Instance()->mapConfig->levels.at(2).scene, world_->ActiveScene().Name());
}

namespace {

// The level scenes without the overlay scene: its load fails.
class LevelWithoutOverlay : public LevelFlow {
protected:
    void RegisterScenes() override { LevelScene::RegisterAll(*world_); }
};

}  // namespace

// An overlay that fails to load costs the buttons, not the run: the error is
// logged and the car is still handed over.
TEST_F(LevelWithoutOverlay, CarIsStillHandedOverAndTheFailureLogged) {
    SaveController::UnlockCar("Velk86_Stock");
    SaveController::SetCurrentCarName("Velk86_Stock");
    LogCapture log;
    ASSERT_TRUE(StartScreen::StartLevel(0, 1));
    Controller* c = nullptr;
    for (int i = 0; i < 120 && !(c && c->CurrentCar()); ++i) {
        Tick(1);
        c = Controller::Instance();
    }
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->CurrentCar(), nullptr);
    EXPECT_TRUE(c->CurrentCar()->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(log.Contains("The overlay scene \"", LogLevel::Error));
    EXPECT_TRUE(log.Contains("did not load", LogLevel::Error));
}
