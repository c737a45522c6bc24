// Every shipped car driven into the crash-test wall: the car files' damage
// settings must make 30 km/h a knock (dents, no glass), 60 km/h a real crash
// (windscreen cracked, front bumper hanging) and 90 km/h worse again; and
// along a wall and rolled over.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/tools/CrashTest.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/storage/DataAssets.h"
#include "vehicle/cars/CarDescription.h"

namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(CrashWall, EachCarCracksItsWindscreenAtSixtyButNotAtThirty) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    for (const auto& car : Velk::CarDescription::CarTypes()) {
        SCOPED_TRACE(car);
        auto slow = Game::CrashTest::Run(car, 30.0f);
        auto normal = Game::CrashTest::Run(car, 60.0f);
        auto fast = Game::CrashTest::Run(car, 90.0f);
        ASSERT_TRUE(slow && normal && fast);

        EXPECT_GT(slow->verticesMoved, 0);
        EXPECT_EQ(slow->glassBroken, 0) << Game::CrashTest::PartsLine(*slow);

        EXPECT_TRUE(Has(normal->brokenParts, "Glass_Windscreen")) << Game::CrashTest::PartsLine(*normal);
        EXPECT_TRUE(Has(normal->looseParts, "Bumper_Front")) << Game::CrashTest::PartsLine(*normal);
        EXPECT_GT(normal->verticesMoved, slow->verticesMoved);

        EXPECT_GT(fast->verticesMoved, normal->verticesMoved);
        EXPECT_GE(fast->glassBroken, normal->glassBroken);
        EXPECT_GE(fast->partsLoose, normal->partsLoose);
    }
}

namespace {

int Count(const std::vector<std::string>& names, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
}

struct RemoteFlagGuard {
    RemoteFlagGuard(std::string key, std::string value) {
        // Values read before are cached: start from an empty configuration.
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        RuvuveroderadUra::Remote::RemoteConfig::Init();
        RuvuveroderadUra::Remote::RemoteConfig::SetFlag(std::move(key), std::move(value));
    }
    ~RemoteFlagGuard() { RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting(); }
};

}  // namespace

// 30 km/h leaves the openings on, 60 km/h loosens them without knocking any
// off, 90 km/h knocks the front bumper off every car and the hood off most.
TEST(CrashWall, PartsStayOnAtThirtyHangAtSixtyAndFallAtNinety) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    int hoodsOff = 0;
    const auto& cars = Velk::CarDescription::CarTypes();
    for (const auto& car : cars) {
        SCOPED_TRACE(car);
        auto slow = Game::CrashTest::Run(car, 30.0f);
        auto normal = Game::CrashTest::Run(car, 60.0f);
        auto fast = Game::CrashTest::Run(car, 90.0f);
        ASSERT_TRUE(slow && normal && fast);

        EXPECT_EQ(slow->partsLoose, 0) << Game::CrashTest::PartsLine(*slow);
        EXPECT_GT(normal->partsLoose, 0) << Game::CrashTest::PartsLine(*normal);
        EXPECT_EQ(normal->partsDetached, 0) << Game::CrashTest::PartsLine(*normal);
        EXPECT_TRUE(Has(fast->detachedParts, "Bumper_Front")) << Game::CrashTest::PartsLine(*fast);
        if (Has(fast->detachedParts, "Hood")) ++hoodsOff;
    }
    EXPECT_GE(hoodsOff, static_cast<int>(cars.size()) * 2 / 3);
}

// Doors go in a sideswipe along a wall and when the car rolls over.
TEST(CrashWall, SideswipesAndRollOversTakeDoors) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    int carsLosingADoor = 0;
    const auto& cars = Velk::CarDescription::CarTypes();
    for (const auto& car : cars) {
        SCOPED_TRACE(car);
        auto side = Game::CrashTest::Run(car, Game::CrashTest::kSideSpeedKmh, Game::CrashKind::Sideswipe);
        auto roll = Game::CrashTest::Run(car, Game::CrashTest::kSideSpeedKmh, Game::CrashKind::Rollover);
        ASSERT_TRUE(side && roll);
        // The scraped side's doors hang at least.
        EXPECT_GT(Count(side->looseParts, "Door") + Count(side->looseParts, "RearDoor"), 0)
            << Game::CrashTest::PartsLine(*side);
        if (Count(side->detachedParts, "Door") + Count(roll->detachedParts, "Door") > 0) ++carsLosingADoor;
    }
    EXPECT_GE(carsLosingADoor, static_cast<int>(cars.size()) * 2 / 3);
}

// The remote switch "are_detachable_objects_breaking_fast" makes the hinges
// weaker: a 60 km/h hit that only loosens parts then knocks them off.
TEST(CrashWall, BreakingFastSwitchKnocksPartsOffAtSixty) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    for (const char* car : {"Velk86_Stock", "Van"}) {
        SCOPED_TRACE(car);
        auto usual = Game::CrashTest::Run(car, 60.0f);
        ASSERT_TRUE(usual);
        EXPECT_EQ(usual->partsDetached, 0) << Game::CrashTest::PartsLine(*usual);
        RemoteFlagGuard fast("are_detachable_objects_breaking_fast", "1");
        auto weak = Game::CrashTest::Run(car, 60.0f);
        ASSERT_TRUE(weak);
        EXPECT_GT(weak->partsDetached, 0) << Game::CrashTest::PartsLine(*weak);
    }
}
