#include <gtest/gtest.h>

#include <filesystem>

#include "game/screens/SaveStateNotice.h"
#include "game/screens/UIKit.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;

struct SaveStateNoticeTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / "crumple-save-notice-test";
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override {
        platform::Preferences::UseInMemory();
        fs::remove_all(dir);
    }
};

// A folder where the save file goes: nothing can be kept, and the player is told.
TEST_F(SaveStateNoticeTest, ShowsWhenProgressCannotBeKeptAndStaysHiddenOtherwise) {
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "save file replaced by a folder" : "healthy save");
        fs::remove_all(dir);
        fs::create_directories(broken ? dir / "preferences.db" : dir);
        platform::Preferences::Open(dir);
        platform::World w;
        auto& root = Game::UIKit::Canvas("canvas", 0);
        auto& notice = Game::SaveStateNotice::Build(root);
        w.Tick(1.0f / 60.0f);
        ASSERT_TRUE(notice.panel);
        EXPECT_EQ(notice.panel->ActiveSelf(), broken);
        if (broken) {
            EXPECT_FALSE(notice.text->GetText().empty());
            EXPECT_EQ(notice.text->GetText().find("save."), std::string::npos) << "a raw key on screen";
        }
    }
}

}  // namespace
