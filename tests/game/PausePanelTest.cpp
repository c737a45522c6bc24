#include <gtest/gtest.h>

#include "progress/SaveController.h"
#include "game/screens/BackKey.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/UIKit.h"
#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Selectable.h"

using Game::BackKey;
using Game::QuitDialog;
using Game::SettingsPanel;

namespace {

int g_levelBuilds = 0;

struct PausePanelTest : ::testing::Test {
    platform::World world;

    void SetUp() override {
        platform::Preferences::UseInMemory();
        platform::Time::SetTimeScale(1.0f);
        platform::AudioListener::pause = false;
        g_levelBuilds = 0;
        world.RegisterScene({"Level", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {
                                 ++g_levelBuilds;
                                 SettingsPanel::Build(Game::UIKit::Canvas("Overlay", 10), "Garage");
                             }});
        world.RegisterScene({"Garage", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {}});
        ASSERT_TRUE(world.LoadSceneNow("Level").IsValid());
        world.Tick(1.0f / 60);
    }
    void TearDown() override {
        QuitDialog::onConfirm = nullptr;
        platform::Time::SetTimeScale(1.0f);
        platform::AudioListener::pause = false;
    }
    static SettingsPanel& Panel() { return *platform::FindObjectOfType<SettingsPanel>(); }
    static void Tap(const std::string& name) {
        for (auto* b : platform::FindObjectsOfType<platform::Button>())
            if (b->GetGameObject().Name() == name && b->IsActiveAndEnabled()) return b->Press();
        ADD_FAILURE() << "no button " << name;
    }
    static bool Frozen() { return platform::Time::TimeScale() == 0.0f && platform::AudioListener::pause; }
};

TEST_F(PausePanelTest, BackOpensThePanelAndFreezesTheGameResumeLetsItGo) {
    ASSERT_NE(platform::FindObjectOfType<SettingsPanel>(), nullptr);
    EXPECT_FALSE(Panel().IsOpen());
    BackKey::Press();
    EXPECT_TRUE(Panel().IsOpen());
    EXPECT_TRUE(Frozen());
    world.Tick(1.0f / 60);
    Tap(SettingsPanel::kResume);
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause);
    // Back again closes it too.
    Tap(SettingsPanel::kOpen);
    EXPECT_TRUE(Frozen());
    BackKey::Press();
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
}

TEST_F(PausePanelTest, RestartReloadsTheLevelRunning) {
    BackKey::Press();
    Tap(SettingsPanel::kRestart);
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
    world.Tick(1.0f / 60);
    world.Tick(1.0f / 60);
    EXPECT_EQ(g_levelBuilds, 2);
    EXPECT_EQ(world.ActiveScene().Name(), "Level");
    ASSERT_NE(platform::FindObjectOfType<SettingsPanel>(), nullptr);
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_FALSE(platform::AudioListener::pause);
}

TEST_F(PausePanelTest, GarageLeavesTheLevelUnfrozen) {
    BackKey::Press();
    Tap(SettingsPanel::kGarage);
    world.Tick(1.0f / 60);
    world.Tick(1.0f / 60);
    EXPECT_EQ(world.ActiveScene().Name(), "Garage");
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
}

TEST_F(PausePanelTest, SoundSwitchIsStoredAndMutes) {
    BackKey::Press();
    Tap(SettingsPanel::kSound);
    EXPECT_EQ(platform::AudioListener::volume, 0.0f);
    EXPECT_FALSE(Game::SaveController::IsSoundEnabled());
    Tap(SettingsPanel::kSound);
    EXPECT_EQ(platform::AudioListener::volume, 1.0f);
    EXPECT_TRUE(Game::SaveController::IsSoundEnabled());
}

TEST_F(PausePanelTest, BackWhereNoScreenAnswersAsksBeforeQuitting) {
    world.LoadSceneNow("Garage");
    world.Tick(1.0f / 60);
    int quits = 0;
    QuitDialog::onConfirm = [&] { ++quits; };
    BackKey::Press();
    EXPECT_TRUE(QuitDialog::IsOpen());
    EXPECT_TRUE(Frozen());
    BackKey::Press();  // Back again answers "stay"
    EXPECT_FALSE(QuitDialog::IsOpen());
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
    EXPECT_EQ(quits, 0);
    BackKey::Press();
    Tap(QuitDialog::kCancel);
    EXPECT_FALSE(QuitDialog::IsOpen());
    EXPECT_EQ(quits, 0);
    BackKey::Press();
    Tap(QuitDialog::kConfirm);
    EXPECT_EQ(quits, 1);
}

}  // namespace
