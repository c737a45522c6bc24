/*
 * Checks the save wrapper against the Preferences store beneath it. Tests write through
 * SaveAdapter, then read back through the adapter, the shared store or a fresh Preferences opened
 * on the same file, which separates what is in memory from what has reached the disk.
 */
#include "kit/save/SaveAdapter.h"

#include <gtest/gtest.h>

#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using platform::Preferences;
using RuvuveroderadUra::SaveSystem::SaveAdapter;

namespace {
class SaveAdapterTest : public testing::Test {
protected:
    void SetUp() override { Preferences::Open(dir_.Path()); }
    // Runs before dir_ is destroyed, so the shared store has let go of the directory by then.
    void TearDown() override { Preferences::UseInMemory(); }
    // A second, independent view of what is on disk.
    Preferences OnDisk() { return Preferences(dir_ / Preferences::kFileName); }
    testing_support::TempDir dir_;
};
}  // namespace

TEST_F(SaveAdapterTest, BooleansAreTheIntegersOneAndZero) {
    SaveAdapter::SetBool("b", true, true);
    EXPECT_EQ(Preferences::Shared().GetInt("b"), 1);
    SaveAdapter::SetBool("b", false, true);
    // The default 9 could not be mistaken for a stored false: 0 must come from the key itself.
    EXPECT_EQ(Preferences::Shared().GetInt("b", 9), 0);
    SaveAdapter::SetInt("two", 2, true);
    // A stored 2 reads as false even with a default of true, so the test is equality with 1, not
    // non-zero.
    EXPECT_FALSE(SaveAdapter::GetBool("two", true));
    SaveAdapter::SetInt("one", 1, true);
    EXPECT_TRUE(SaveAdapter::GetBool("one", false));
    EXPECT_TRUE(SaveAdapter::GetBool("absent", true));
    EXPECT_FALSE(SaveAdapter::GetBool("absent", false));
}

TEST_F(SaveAdapterTest, SaveFlagDecidesWhetherTheDiskSeesTheWrite) {
    SaveAdapter::SetInt("later", 1, false);
    SaveAdapter::SetString("later-s", "x", false);
    EXPECT_EQ(SaveAdapter::GetInt("later", 0), 1);
    EXPECT_FALSE(OnDisk().HasKey("later"));
    // A flushing write takes the earlier unflushed ones with it.
    SaveAdapter::SetString("now", "y", true);
    // Opened after the flushing write, since a view opened earlier might hold the older contents.
    auto disk = OnDisk();
    EXPECT_EQ(disk.GetInt("later"), 1);
    EXPECT_EQ(disk.GetString("later-s"), "x");
    EXPECT_EQ(disk.GetString("now"), "y");
}

TEST_F(SaveAdapterTest, RemoveKeyFlushesAndDeleteSavesKeepsEverything) {
    SaveAdapter::SetInt("a", 1, true);
    SaveAdapter::SetInt("b", 2, true);
    SaveAdapter::RemoveKey("a");
    EXPECT_FALSE(SaveAdapter::HasKey("a"));
    EXPECT_FALSE(OnDisk().HasKey("a"));
    SaveAdapter::DeleteSaves();
    EXPECT_EQ(SaveAdapter::GetInt("b", 0), 2);
    EXPECT_EQ(SaveAdapter::AvailableSpace(), 2147483647);
    EXPECT_TRUE(SaveAdapter::IsLoaded());
    EXPECT_FALSE(SaveAdapter::GetRawSaveText().empty());
}

TEST_F(SaveAdapterTest, HasKeySeesEveryKind) {
    // An empty string and a false are still stored values: presence depends on the key, not on
    // what it holds.
    SaveAdapter::SetString("s", "", true);
    SaveAdapter::SetBool("b", false, true);
    EXPECT_TRUE(SaveAdapter::HasKey("s"));
    EXPECT_TRUE(SaveAdapter::HasKey("b"));
    EXPECT_FALSE(SaveAdapter::HasKey("none"));
    EXPECT_EQ(SaveAdapter::GetString("none", "dflt"), "dflt");
}
