// Checkpoints on the checkpoint levels: which car passed which checkpoint,
// where the respawn puts the car, the fading lines, the notice, and the R key.
#include <gtest/gtest.h>

#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "progress/SaveController.h"
#include "game/level/run/Checkpoint.h"
#include "game/level/run/CheckpointController.h"
#include "game/level/run/Controller.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/StartScreen.h"
#include "game/screens/AdditiveUI.h"
#include "game/screens/CheckpointAquiredPanel.h"
#include "game/screens/RespawnBtn.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Effects.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "tests/storage/TempDir.h"
#include "vehicle/damage/VehicleDamageController.h"

using namespace Game;
using platform::KeyCode;
using platform::Preferences;
using platform::Vector3;

TEST(CheckpointRulesTest, LineAlphaGrowsWithTheDistanceFromThePlane) {
    struct Case {
        float distance, fade, alpha;
    } cases[] = {
        {0, 200, 0},      {200, 200, 1},  {-200, 200, 1}, {100, 200, 0.5f}, {-50, 200, 0.25f},
        {900, 200, 1},    {NAN, 200, 1},  {INFINITY, 200, 1},
        {3, 0, 1},        {0, 0, 0},      {3, -5, 1},  // no fade distance: hidden only on the plane
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CheckpointController::LineAlpha(c.distance, c.fade), c.alpha) << c.distance << " " << c.fade;
}

TEST(CheckpointRulesTest, LabelKeepsItsWorldSizeOnAScaledCheckpoint) {
    platform::World w;
    w.BeginConstruction();
    auto& gate = platform::GameObject::Create("Checkpoint");
    gate.GetTransform().SetLocalScale({2, 1, 4});
    auto& label = platform::GameObject::Create("Label", &gate.GetTransform());
    auto& c = gate.AddComponent<Checkpoint>();
    c.text = &label.GetTransform();
    c.textScale = {1.5f, 1.5f, 1.5f};
    w.EndConstruction();
    w.Tick(1.0f / 60.0f);
    const Vector3 world = label.GetTransform().LossyScale();
    EXPECT_NEAR(world.x, 1.5f, 1e-5f);
    EXPECT_NEAR(world.y, 1.5f, 1e-5f);
    EXPECT_NEAR(world.z, 1.5f, 1e-5f);
}

namespace {

// A level of the game in a headless world with keyboard input, the car's
// engine running and the overlay up.
class CheckpointLevel : public testing::Test {
protected:
    static constexpr float kNear = 0.02f;  // a repaired car is put down where it was sent
    void SetUp() override {
        Preferences::Open(dir_.Path());
        world_ = std::make_unique<platform::World>();
        platform::Time::Reset();
        world_->AddSystem(std::make_unique<platform::PhysicsWorld>());
        world_->AddSystem(std::make_unique<platform::AudioSystem>(platform::AudioSystem::CreateNullBackend()));
        input_ = &world_->AddSystem(std::make_unique<platform::InputSystem>());
        ASSERT_TRUE(input_->LoadBindings(CRUMPLE_CONTENT_DIR "/input.json"));
        keys_ = std::make_unique<platform::ScriptedInput>(*input_);
        FlowScenes::RegisterLoading(*world_);
        FlowScenes::RegisterOthers(*world_);
        LevelScene::RegisterAll(*world_);
        SaveController::UnlockCar("Velk86_Stock");
        SaveController::SetCurrentCarName("Velk86_Stock");
        SaveController::SetIsKeyboardHelperAccepted(true);
    }
    void TearDown() override {
        keys_.reset();
        world_.reset();
        Preferences::UseInMemory();
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60.0f) world_->Tick(1.0f / 60.0f);
    }
    // Opens mode `mode` (1-based) level `level` and starts the car's engine.
    void Open(int mode, int level) {
        ASSERT_TRUE(StartScreen::StartLevel(mode - 1, level));
        const std::string scene = "Level_" + std::to_string(mode) + "_" + std::to_string(level);
        for (int i = 0; i < 10 && world_->ActiveScene().Name() != scene; ++i) world_->Tick(1.0f / 60.0f);
        ASSERT_EQ(world_->ActiveScene().Name(), scene);
        for (int i = 0; i < 120 && !(Controller::Instance() && Controller::Instance()->CurrentCar()); ++i)
            world_->Tick(1.0f / 60.0f);
        ASSERT_NE(Controller::Instance(), nullptr);
        car_ = Controller::Instance()->CurrentCar();
        ASSERT_TRUE(car_);
        car_->StartEngine();
        for (int i = 0; i < 120 && !car_->EngineIsOn(); ++i) world_->Tick(1.0f / 60.0f);
        ASSERT_TRUE(car_->EngineIsOn());
        Seconds(0.1f);
        ui_ = AdditiveUI::Instance();
        ASSERT_TRUE(ui_);
        ui_->onRespawnOnCheckpointClick.Subscribe([this] { ++respawnClicks_; });
    }
    // Sets `vehicle` down, still, on the centre line at `z`, and lets the physics see it there;
    // `hold` keeps it exactly there (kinematic).
    void Put(Velk::VehicleController& vehicle, float z, bool hold = false) {
        auto* rb = vehicle.GetComponent<platform::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        rb->SetIsKinematic(hold);
        rb->SetPosition({0, 0.4f, z});
        rb->SetRotation(platform::Quaternion::identity);
        rb->SetVelocity(Vector3::zero);
        rb->SetAngularVelocity(Vector3::zero);
        Seconds(0.1f);
    }
    CheckpointController& Checkpoints() {
        CheckpointController* c = CheckpointController::Instance();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    Checkpoint& At(std::size_t i) { return *Checkpoints().checkpoints.at(i).Get(); }
    float CheckpointZ(std::size_t i) { return At(i).GetTransform().Position().z; }
    float NoticeAlpha() {
        CheckpointAquiredPanel* panel = CheckpointAquiredPanel::Instance();
        return panel && panel->canvasGroup ? panel->canvasGroup->Alpha() : -1.0f;
    }
    // The greatest notice alpha over the next `s` seconds.
    float PeakNoticeAlpha(float s) {
        float peak = NoticeAlpha();
        for (float t = 0; t < s; t += 1.0f / 60.0f) {
            world_->Tick(1.0f / 60.0f);
            peak = std::max(peak, NoticeAlpha());
        }
        return peak;
    }
    // Until the animated repair has put the car down again.
    void WaitForRepair(Velk::VehicleDamageController& damage) {
        world_->Tick(1.0f / 60.0f);
        ASSERT_TRUE(damage.IsRestoring());
        for (int i = 0; i < 300 && damage.IsRestoring(); ++i) world_->Tick(1.0f / 60.0f);
        ASSERT_FALSE(damage.IsRestoring());
    }
    void TapRespawn() { ui_->respawnOnCheckpointBtn->thisBtn->Press(); }

    testing_support::TempDir dir_;
    std::unique_ptr<platform::World> world_;
    platform::InputSystem* input_ = nullptr;
    std::unique_ptr<platform::ScriptedInput> keys_;
    platform::Ref<UpgradableCarController> car_;
    platform::Ref<AdditiveUI> ui_;
    int respawnClicks_ = 0;
};

}  // namespace

TEST_F(CheckpointLevel, LevelBuildsItsCheckpointsInTrackOrder) {
    ASSERT_NO_FATAL_FAILURE(Open(3, 7));
    ASSERT_EQ(Checkpoints().checkpoints.size(), 4u);
    const float expected[] = {230, 480, 700, 880};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(CheckpointZ(i), expected[i]);
        ASSERT_TRUE(At(i).line);
        ASSERT_TRUE(At(i).text);
        auto* label = At(i).text->GetComponent<platform::TextMesh>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), std::to_string(i + 1) + "/4");
    }
    // Each line fades on its own material.
    EXPECT_NE(At(0).line->GetMaterial(), At(1).line->GetMaterial());
}

// Passing 1 and 3 of 4 puts the repaired car on 3, and the repair forgets no passes.
TEST_F(CheckpointLevel, RespawnGoesToTheLastCheckpointPassedAndKeepsThePasses) {
    ASSERT_NO_FATAL_FAILURE(Open(3, 7));
    Put(*car_, CheckpointZ(0));
    Put(*car_, 600);  // round checkpoint 2
    Put(*car_, CheckpointZ(2));
    Put(*car_, 800);
    EXPECT_TRUE(At(0).IsContainsVehicle(*car_));
    EXPECT_FALSE(At(1).IsContainsVehicle(*car_));
    EXPECT_TRUE(At(2).IsContainsVehicle(*car_));
    EXPECT_EQ(Checkpoints().PassedCount(*car_), 2);
    auto spawn = Checkpoints().RequestSpawnPos(*car_);
    ASSERT_TRUE(spawn);
    EXPECT_FLOAT_EQ(spawn->position.z, CheckpointZ(2));

    auto* damage = car_->GetComponent<Velk::VehicleDamageController>();
    ASSERT_NE(damage, nullptr);
    damage->CurrentDamage = 500.0f;
    TapRespawn();
    WaitForRepair(*damage);
    EXPECT_EQ(respawnClicks_, 1);
    EXPECT_NEAR(car_->GetTransform().Position().z, CheckpointZ(2), kNear);
    EXPECT_NEAR(car_->GetTransform().Position().x, 0.0f, kNear);
    EXPECT_FLOAT_EQ(damage->CurrentDamage, 0.0f);
    EXPECT_EQ(Checkpoints().PassedCount(*car_), 2);
    EXPECT_TRUE(At(0).IsContainsVehicle(*car_));
}

TEST_F(CheckpointLevel, RespawnWithNoCheckpointPassedGoesToTheStart) {
    ASSERT_NO_FATAL_FAILURE(Open(3, 1));
    const Vector3 start = car_->StartPos();
    Put(*car_, 150);  // short of the first checkpoint (220)
    EXPECT_EQ(Checkpoints().PassedCount(*car_), 0);
    EXPECT_FALSE(Checkpoints().RequestSpawnPos(*car_));
    TapRespawn();
    WaitForRepair(*car_->GetComponent<Velk::VehicleDamageController>());
    EXPECT_NEAR(car_->GetTransform().Position().z, start.z, kNear);
}

TEST_F(CheckpointLevel, ComputerDrivenCarIsRecordedButGetsNoNotice) {
    ASSERT_NO_FATAL_FAILURE(Open(3, 1));
    ASSERT_GE(Controller::Instance()->cars.size(), 2u);
    UpgradableCarController* bot = nullptr;
    for (const auto& c : Controller::Instance()->cars)
        if (c && c.Get() != car_.Get()) bot = c.Get();
    ASSERT_NE(bot, nullptr);
    bot->GetGameObject().SetTag("Bot");
    bot->GetGameObject().SetActive(true);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(NoticeAlpha(), 0.0f);

    Put(*bot, CheckpointZ(0));
    EXPECT_TRUE(At(0).IsContainsVehicle(*bot));
    EXPECT_FALSE(At(0).IsContainsVehicle(*car_));
    EXPECT_FLOAT_EQ(PeakNoticeAlpha(0.6f), 0.0f);

    // The player's car on the same checkpoint: the notice flashes up and away.
    Put(*car_, CheckpointZ(0));
    EXPECT_TRUE(At(0).IsContainsVehicle(*car_));
    EXPECT_NEAR(PeakNoticeAlpha(0.3f), 1.0f, 1e-4f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(NoticeAlpha(), 0.0f);
    EXPECT_FALSE(CheckpointAquiredPanel::Instance()->canvasGroup->GetGameObject().ActiveSelf());
    // Driving through again shows nothing more.
    Put(*car_, CheckpointZ(0) - 20);
    Put(*car_, CheckpointZ(0));
    EXPECT_FLOAT_EQ(PeakNoticeAlpha(0.6f), 0.0f);
}

TEST_F(CheckpointLevel, NoticePlaysItsOwnChime) {
    ASSERT_NO_FATAL_FAILURE(Open(3, 1));
    CheckpointAquiredPanel* panel = CheckpointAquiredPanel::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->sound);
    ASSERT_TRUE(panel->sound->clip);
    EXPECT_GT(panel->sound->clip->Length(), 0.2f);
    EXPECT_FALSE(panel->sound->IsPlaying());
    Put(*car_, CheckpointZ(0));
    EXPECT_TRUE(panel->sound->IsPlaying());
}

TEST_F(CheckpointLevel, LineIsClearOnThePlaneAndOpaqueTwoHundredMetresEitherSide) {
    ASSERT_NO_FATAL_FAILURE(Open(3, 3));  // checkpoints at 200, 440, 640
    Checkpoint& second = At(1);
    const float z = CheckpointZ(1);
    struct Case {
        float offset;
        float alpha;
        bool label;
    } cases[] = {{0, 0, false}, {-200, 1, true}, {200, 1, true}, {-100, 0.5f, true}, {-300, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        Put(*car_, z + c.offset, true);
        EXPECT_NEAR(second.line->GetMaterial()->color.a, c.alpha, 1e-4f);
        EXPECT_EQ(second.text->GetGameObject().ActiveSelf(), c.label);
    }
}

// R on a checkpoint level is the respawn button, once per press, and the
// car's own reset stays out of it; elsewhere R resets the car upright.
TEST_F(CheckpointLevel, RKeyRespawnsOnCheckpointLevelsAndResetsElsewhere) {
    struct Case {
        int mode, level;
        int respawns, resets;  // after two presses half a second apart
    } cases[] = {{3, 1, 1, 0}, {1, 1, 0, 2}};
    platform::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "-" + std::to_string(c.level));
        respawnClicks_ = 0;
        ASSERT_NO_FATAL_FAILURE(Open(c.mode, c.level));
        int resets = 0, restores = 0;
        car_->BeforeResetVehicleAction.Subscribe([&] { ++resets; });
        if (auto* damage = car_->GetComponent<Velk::VehicleDamageController>())
            damage->OnRestoreAction.Subscribe([&] { ++restores; });
        Put(*car_, 120);
        keys_->Tap(KeyCode::R);
        Seconds(0.5f);
        keys_->Tap(KeyCode::R);  // within the second: nothing more
        Seconds(0.2f);
        EXPECT_EQ(respawnClicks_, c.respawns);
        EXPECT_EQ(restores, c.respawns);
        EXPECT_EQ(resets, c.resets);
        if (c.respawns) {
            EXPECT_FALSE(ui_->respawnOnCheckpointBtn->Interactable());
            Seconds(0.5f);
            EXPECT_TRUE(ui_->respawnOnCheckpointBtn->Interactable());
            keys_->Tap(KeyCode::R);
            Seconds(0.1f);
            EXPECT_EQ(respawnClicks_, 2);
        }
    }
    // The unbound reset asks the input for nothing.
    EXPECT_FALSE(log.Contains("no axis or button is named", platform::LogLevel::Error));
}

TEST_F(CheckpointLevel, RespawnHintShowsOnceThenClosesByItself) {
    EXPECT_FALSE(SaveController::ShownRespawnCarTutorial());
    ASSERT_NO_FATAL_FAILURE(Open(3, 1));
    RespawnBtn& respawn = *ui_->respawnOnCheckpointBtn;
    ASSERT_TRUE(respawn.popUp);
    EXPECT_TRUE(respawn.GetGameObject().ActiveSelf());
    EXPECT_EQ(respawn.GetGameObject().Name(), "Respawn");
    EXPECT_TRUE(respawn.popUp->GetGameObject().ActiveSelf());
    EXPECT_TRUE(SaveController::ShownRespawnCarTutorial());
    Seconds(respawn.autoHidePopUp + 0.2f);
    EXPECT_FALSE(respawn.popUp->GetGameObject().ActiveSelf());

    // The next level: already seen.
    Controller::Instance()->FinishClickHandler();
    Seconds(0.5f);
    ASSERT_NO_FATAL_FAILURE(Open(3, 2));
    ASSERT_TRUE(ui_->respawnOnCheckpointBtn->popUp);
    EXPECT_FALSE(ui_->respawnOnCheckpointBtn->popUp->GetGameObject().ActiveSelf());
}
