#include <gtest/gtest.h>

#include "game/level/MapConfig.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/economy/UpgradableCarController.h"
#include "game/scenes/StartScreen.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/LevelWorld.h"

using Game::Controller;
using Game::SaveController;

namespace {

struct ModeCompletion : testing_support::LevelWorld {
    // Opens mode 1's level `number`, puts the car past its finish and lets the run see it.
    bool WinLevel(int number) {
        if (!Game::StartScreen::StartLevel(0, number)) return false;
        Controller* c = nullptr;
        for (int i = 0; i < 180 && !(c && c->CurrentCar()); ++i) {
            Tick(1);
            c = Controller::Instance();
        }
        if (!c || !c->CurrentCar()) return false;
        const float past = static_cast<float>(c->MaxScore()) + 3.0f;
        auto* car = c->CurrentCar();
        if (auto* body = car->GetComponent<platform::Rigidbody>()) body->SetPosition({0, 1, past});
        car->GetTransform().SetPosition({0, 1, past});
        for (int i = 0; i < 10 && !c->IsAtFinish(); ++i) Tick(1);
        return c->IsAtFinish();
    }
};

TEST_F(ModeCompletion, AModesLastLevelWonAgainOpensNoFurtherMode) {
    const int levels = static_cast<int>(Game::MapConfigsCollection::Shared()->CurrentMapConfigs().at(0)->levels.size());
    ASSERT_TRUE(WinLevel(levels));
    EXPECT_EQ(SaveController::GetCompletedModes(), 1);
    ASSERT_TRUE(WinLevel(levels));
    EXPECT_EQ(SaveController::GetCompletedModes(), 1) << "winning it twice must not open the mode after the next";
    // Another level of the mode changes nothing.
    ASSERT_TRUE(WinLevel(1));
    EXPECT_EQ(SaveController::GetCompletedModes(), 1);
}

}  // namespace
