#pragma once
// A headless world with the game's own scenes, on a fresh save, for tests
// that need a running level (its controller, car and overlay).
#include <gtest/gtest.h>

#include <memory>

#include "game/economy/Wallet.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/StartScreen.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "tests/storage/TempDir.h"

namespace testing_support {

class LevelWorld : public testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        platform::Preferences::Open(dir_.Path());
        Game::Wallet::Load();
        platform::SimAnalytics::Install(std::make_unique<platform::SimAnalytics>()).Activate({});
        world_ = std::make_unique<platform::World>();
        platform::Time::Reset();
        world_->AddSystem(std::make_unique<platform::PhysicsWorld>());
        world_->AddSystem(std::make_unique<platform::TweenSystem>());
        Game::FlowScenes::RegisterLoading(*world_);
        Game::FlowScenes::RegisterOthers(*world_);
        Game::LevelScene::RegisterAll(*world_);
        Game::SaveController::UnlockCar("Velk86_Stock");
        Game::SaveController::SetCurrentCarName("Velk86_Stock");
    }
    void TearDown() override {
        world_.reset();
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        platform::Preferences::UseInMemory();
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) world_->Tick(kDt);
    }
    void TickSeconds(float seconds) { Tick(static_cast<int>(seconds / kDt + 0.5f)); }

    // Opens level 1-1 and waits until its car is handed over.
    Game::Controller* StartLevel1() {
        if (!Game::StartScreen::StartLevel(0, 1)) return nullptr;
        for (int i = 0; i < 120; ++i) {
            Tick(1);
            Game::Controller* c = Game::Controller::Instance();
            if (c && c->CurrentCar()) return c;
        }
        return nullptr;
    }

    // The last reported event of that name, or null.
    const platform::SimAnalytics::Event* LastEvent(const std::string& name) const {
        const auto& events = platform::SimAnalytics::Instance().Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    TempDir dir_;
    std::unique_ptr<platform::World> world_;
};

}  // namespace testing_support
