#include <gtest/gtest.h>

#include "progress/SaveController.h"
#include "game/screens/KeyboardHelper.h"
#include "kit/Platform.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"

using RuvuveroderadUra::Platform;

namespace {

struct KeyboardHelperTest : ::testing::Test {
    void SetUp() override { platform::Preferences::UseInMemory(); }
    void TearDown() override {
        Platform::SetForcedType(std::nullopt);
        platform::Preferences::UseInMemory();
    }
};

TEST_F(KeyboardHelperTest, PhonesNeverShowItAndCountItAccepted) {
    platform::World w;
    Platform::SetForcedType(Platform::PlatformType::MOBILE);
    auto& helper = platform::GameObject::Create("hint").AddComponent<Game::KeyboardHelper>();
    EXPECT_FALSE(helper.IsNeedToShow());
    EXPECT_TRUE(Game::SaveController::IsKeyboardHelperAccepted());
}

TEST_F(KeyboardHelperTest, DesktopShowsItUntilAcceptedThenTheEngineMayStart) {
    platform::World w;
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    auto& o = platform::GameObject::Create("hint");
    auto& helper = o.AddComponent<Game::KeyboardHelper>();
    // Hidden first, so the active check below proves that Show itself turned the object on.
    o.SetActive(false);
    int closed = 0;
    helper.onClosed.Subscribe([&] { ++closed; });
    ASSERT_TRUE(helper.IsNeedToShow());
    helper.Show();
    EXPECT_TRUE(o.ActiveSelf());
    helper.Accept();
    helper.Accept();  // a second press after it closed does nothing
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_TRUE(Game::SaveController::IsKeyboardHelperAccepted());
    EXPECT_FALSE(helper.IsNeedToShow());
}

}  // namespace
