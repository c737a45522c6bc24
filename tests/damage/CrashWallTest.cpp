// Every shipped car driven into the crash-test wall: the car files' damage
// settings must make 30 km/h a knock (dents, no glass), 60 km/h a real crash
// (windscreen cracked, front bumper hanging) and 90 km/h worse again.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/tools/CrashTest.h"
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
