// The car a level drives when the stored one is not there: always one the
// player owns, never a car still for sale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/economy/Car.h"
#include "game/economy/UpgradableCarController.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "tests/game/LevelWorld.h"

using namespace Game;

namespace {

class StoredCar : public testing_support::LevelWorld {
protected:
    // Leaves exactly `owned` unlocked and stores `current`, then opens level 1-1.
    Controller* Open(const std::vector<std::string>& owned, const std::string& current) {
        for (auto name : kCarTypeNames) platform::Preferences::Shared().DeleteKey(std::string(name) + "_Unlocked");
        for (const auto& name : owned) SaveController::UnlockCar(name);
        SaveController::SetCurrentCarName(current);
        return StartLevel1();
    }
    std::string Driven(Controller* c) { return c && c->CurrentCar() ? c->CurrentCar()->GetGameObject().Name() : ""; }
    // The car the run drives starts on the line (the parked cars stand beside the road),
    // and it is the only car about: nothing else spawned one for want of a driven car.
    void ExpectOneCarOnTheLine(Controller* c) {
        ASSERT_TRUE(c && c->CurrentCar());
        EXPECT_LT(std::abs(c->CurrentCar()->GetTransform().Position().x), 1.0f);
        int active = 0;
        for (auto* car : platform::FindObjectsOfType<Velk::CarController>()) active += car->GetGameObject().ActiveInHierarchy();
        EXPECT_EQ(active, 1);
    }
};

TEST_F(StoredCar, FallbackIsAnOwnedCar) {
    struct Case {
        const char* what;
        std::vector<std::string> owned;
        std::string current;
        std::string expected;
    };
    const Case cases[] = {
        {"stored car present", {"Velk86_Stock", "Van"}, "Van", "Van"},
        {"unknown name, one car owned", {"Van"}, "NoSuchCar", "Van"},
        {"unknown name, later cars owned", {"Sport", "Suv"}, "Removed_Car", "Sport"},
        {"empty name", {"Suv"}, "", "Suv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Controller* run = Open(c.owned, c.current);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(Driven(run), c.expected);
        EXPECT_EQ(SaveController::CurrentCarName(), c.expected);
        EXPECT_TRUE(SaveController::IsCarUnlocked(SaveController::CurrentCarName()));
        ExpectOneCarOnTheLine(run);
    }
}

TEST_F(StoredCar, NoCarOwnedUnlocksTheFirstCarAndSaysSo) {
    platform::LogCapture log;
    Controller* run = Open({}, "NoSuchCar");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Driven(run), FlowScenes::FirstCarName);
    EXPECT_EQ(SaveController::CurrentCarName(), FlowScenes::FirstCarName);
    EXPECT_TRUE(SaveController::IsCarUnlocked(FlowScenes::FirstCarName));
    // Only that one: nothing else was given away.
    for (auto name : kCarTypeNames) {
        if (name == FlowScenes::FirstCarName) continue;
        EXPECT_FALSE(SaveController::IsCarUnlocked(name)) << name;
    }
    EXPECT_TRUE(log.Contains(std::string("no car owned; unlocked \"") + FlowScenes::FirstCarName + "\""));
    ExpectOneCarOnTheLine(run);
}

}  // namespace
