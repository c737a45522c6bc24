#include "progress/SaveController.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <variant>

#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using Game::CarUpgradeType;
using Game::SaveController;
using platform::Preferences;

namespace {

using Value = std::variant<int, bool, std::string>;

// Getter and setter go through a variant, so rows of different types fit in one table. flushes
// tells whether the setter saves to disk at once; it is false only for the setter that leaves its
// change pending.
struct KeyRow {
    const char* accessor;
    std::string key;
    Value defaultValue;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
    bool flushes = true;
};

// std::get throws if the variant holds another type, so a row whose default and setter disagree
// fails instead of converting silently.
int I(const Value& v) { return std::get<int>(v); }
bool B(const Value& v) { return std::get<bool>(v); }

// A value other than the default, to see the write land.
Value Changed(const Value& v) {
    // An int grows by 37, so 0 becomes 37 and 10000 becomes 10037; a bool flips; a string gets a
    // suffix, which makes the empty default non-empty. Rows whose setter can only switch something
    // on need false as their default, so that the changed value is true.
    if (auto i = std::get_if<int>(&v)) return *i + 37;
    if (auto b = std::get_if<bool>(&v)) return !*b;
    return std::get<std::string>(v) + "Velk86_Stock";
}

// Values are compared as text to make failures readable. Strings are put in quotes, so an empty
// one is visible and the word true can't pass for the boolean.
std::string Show(const Value& v) {
    if (auto i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return '"' + std::get<std::string>(v) + '"';
}

// Builds a row for a plain property by pasting Name into the getter and Set##Name. The type of def
// selects the variant member for the setter, so string defaults are written std::string(); the
// type of a literal is not one of the variant's.
#define PROP(Name, key, def) \
    KeyRow{#Name, key, def, [] { return Value(SaveController::Name()); }, [](const Value& v) { SaveController::Set##Name(std::get<decltype(def)>(v)); }}

// Keys must be unique across the rows, because the store isn't cleared between them and each key
// has to be absent when its turn comes. That is why the last row, which saves nothing by itself,
// uses an engine level while the flushing Suv row uses durability.
std::vector<KeyRow> KeyTable() {
    return {
        PROP(CurrentCarName, "CurrentCar", std::string()),
        PROP(Money, "Money", 0),
        PROP(NoAds, "NoAds", false),
        PROP(LastTimeRewardedCoinsAquiredInShop, "LastTimeRewardedCoinsAquiredInShop", std::string()),
        PROP(IsKeyboardHelperAccepted, "IsKeyboardHelperAccepted", false),
        PROP(IsSoundEnabled, "IsSoundEnabled", true),
        PROP(ShownRespawnCarTutorial, "ShownRespawnCarTutorial", false),
        PROP(MobileControlsIndex, "MobileControlsIndex", 0),
        PROP(TotalScore, "TotalScore", 0),
        PROP(PreviousTotalScore, "PreviousTotalScore", 0),
        PROP(PreviousPlayerRank, "PreviousPlayerRank", 10000),
        PROP(LastCompletedTutorialStep, "TutorialStep", 0),
        PROP(IsFirstGameLaunch, "IsFirstGameLaunch", true),
        PROP(IsFailedOnContainerJump, "IsFailedOnContainerJump", false),
        PROP(IsAlreadyShownSlingshotTutorial, "IsAlreadyShownSlingshotTutorial", false),
        PROP(IsAlreadyAskedForRating, "IsAlreadyAskedForRating", false),
        PROP(ShowMissionsButton, "ShowMissionsButton", false),
        {"CompletedModes", "CompletedModes", 0, [] { return Value(SaveController::GetCompletedModes()); },
         [](const Value& v) { SaveController::SetCompletedModes(I(v)); }},
        {"CompletedLevels(trackID 4)", "0_CompletedLevels", 0, [] { return Value(SaveController::GetCompletedLevels(4)); },
         [](const Value& v) { SaveController::SetCompletedLevels(4, I(v)); }},
        // Best score takes the zero-based index; any trackID maps to "0_".
        {"BestScore(5, 2)", "0_2_BestScore", 0, [] { return Value(SaveController::GetBestScore(5, 2)); },
         [](const Value& v) { SaveController::SetBestScore(5, 2, I(v)); }},
        {"BestScore(0, 0)", "0_0_BestScore", 0, [] { return Value(SaveController::GetBestScore(0, 0)); },
         [](const Value& v) { SaveController::SetBestScore(0, 0, I(v)); }},
        // Retries and completions take the one-based number.
        {"Retries(1, 3)", "0_3_Retries", 0, [] { return Value(SaveController::GetRetries(1, 3)); },
         [](const Value& v) { SaveController::SetRetries(1, 3, I(v)); }},
        {"TotalCompletions(2, 3)", "0_3_Completions", 0, [] { return Value(SaveController::GetTotalCompletions(2, 3)); },
         [](const Value& v) { SaveController::SetTotalCompletions(2, 3, I(v)); }},
        {"MapOpen(4)", "4_MapOpen", false, [] { return Value(SaveController::IsMapOpen(4)); },
         [](const Value& v) { if (B(v)) SaveController::OpenMap(4); }},
        {"CarUnlocked(Van)", "Van_Unlocked", false, [] { return Value(SaveController::IsCarUnlocked("Van")); },
         [](const Value& v) {
             // There is no way to write false, as a car can only be unlocked. UnlockCar returns
             // true here because the car was still locked.
             if (B(v)) {
                 EXPECT_TRUE(SaveController::UnlockCar("Van"));
             }
         }},
        {"UpgradeLevel(S34_Race, Engine)", "S34_Race_Engine_Level", 0,
         [] { return Value(SaveController::GetUpgradeLevel("S34_Race", CarUpgradeType::Engine)); },
         [](const Value& v) { SaveController::SetUpgradeLevel("S34_Race", CarUpgradeType::Engine, I(v)); }},
        {"UpgradeLevel(X, Controllability)", "X_Controllability_Level", 0,
         [] { return Value(SaveController::GetUpgradeLevel("X", CarUpgradeType::Controllability)); },
         [](const Value& v) { SaveController::SetUpgradeLevel("X", CarUpgradeType::Controllability, I(v)); }},
        {"UpgradeLevel(Suv, Durability)", "Suv_Durability_Level", 0,
         [] { return Value(SaveController::GetUpgradeLevel("Suv", CarUpgradeType::Durability)); },
         [](const Value& v) { SaveController::SetUpgradeLevel("Suv", CarUpgradeType::Durability, I(v)); }},
        {"UpgradeLevelWithoutSave(Suv, Engine)", "Suv_Engine_Level", 0,
         [] { return Value(SaveController::GetUpgradeLevel("Suv", CarUpgradeType::Engine)); },
         [](const Value& v) { SaveController::SetUpgradeLevelWithoutSave("Suv", CarUpgradeType::Engine, I(v)); },
         false},
    };
}
#undef PROP

class SaveControllerTest : public testing::Test {
protected:
    // A real directory is needed here, not the in-memory store, because several tests read the
    // file back.
    void SetUp() override { Preferences::Open(dir_.Path()); }
    void TearDown() override { Preferences::UseInMemory(); }
    testing_support::TempDir dir_;
};

}  // namespace

TEST_F(SaveControllerTest, KeyTable) {
    for (const auto& row : KeyTable()) {
        SCOPED_TRACE(row.accessor);
        auto& prefs = Preferences::Shared();
        // Checked before the row writes: the getter below must answer from its default, and no
        // earlier row may have created this key as a side effect.
        ASSERT_FALSE(prefs.HasKey(row.key));
        EXPECT_EQ(Show(row.get()), Show(row.defaultValue));

        const Value value = Changed(row.defaultValue);
        // From here the row is checked from both sides, first through its own getter and then in
        // the raw store, so a getter and setter that agree on a wrong key are still caught.
        row.set(value);
        EXPECT_EQ(Show(row.get()), Show(value));
        ASSERT_TRUE(prefs.HasKey(row.key)) << row.key;
        // Stored under exactly this key, in the store's form of its type.
        if (auto i = std::get_if<int>(&value)) {
            // The fallback of -1 is never a value written here, so a missing entry can't pass as a
            // match. Booleans are stored as the integers 1 and 0 and use the same fallback.
            EXPECT_EQ(prefs.GetInt(row.key, -1), *i);
        } else if (auto b = std::get_if<bool>(&value)) {
            EXPECT_EQ(prefs.GetInt(row.key, -1), *b ? 1 : 0);
        } else {
            // The fallback "?" differs from the written strings, so a lookup that finds nothing
            // fails.
            EXPECT_EQ(prefs.GetString(row.key, "?"), std::get<std::string>(value));
        }
        // A flushing setter leaves nothing pending, and the one without a save must leave its
        // change pending.
        EXPECT_EQ(prefs.HasUnsavedChanges(), !row.flushes);
        // Clears the pending change of a row that doesn't flush, so the next row's check sees only
        // its own write, and puts the value on disk for the reopening below.
        prefs.Save();
    }
    // Everything is on disk and reads back after a restart.
    Preferences::Open(dir_.Path());
    // Read only after all rows were written, so this also fails if a later row overwrote the value
    // of an earlier one.
    for (const auto& row : KeyTable()) EXPECT_EQ(Show(row.get()), Show(Changed(row.defaultValue))) << row.accessor;
}

TEST_F(SaveControllerTest, LevelKeysShareAcrossModesAndUseTheirOwnBase) {
    // Written for mode 5 and read for mode 0: the mode doesn't enter the key, so both use
    // 0_2_BestScore.
    SaveController::SetBestScore(5, 2, 70);
    EXPECT_EQ(SaveController::GetBestScore(0, 2), 70);
    // Level number 3: best score under index 2, retries and wins under 3.
    SaveController::SetRetries(0, 3, 4);
    SaveController::SetTotalCompletions(0, 3, 6);
    EXPECT_EQ(Preferences::Shared().GetInt("0_2_BestScore"), 70);
    EXPECT_EQ(Preferences::Shared().GetInt("0_3_Retries"), 4);
    EXPECT_EQ(Preferences::Shared().GetInt("0_3_Completions"), 6);
    // Index 2 holds the best score of level number 3 but no retries. Had SetRetries turned its
    // number into an index, the 4 would turn up here.
    EXPECT_EQ(SaveController::GetRetries(0, 2), 0);
}

TEST_F(SaveControllerTest, BooleansReadTrueOnlyForOne) {
    // 2 is not 0, yet it reads as false, as only the stored integer 1 means true.
    Preferences::Shared().SetInt("NoAds", 2);
    EXPECT_FALSE(SaveController::NoAds());
    // This flag defaults to true, so a false reading proves that the stored 0 was used and not the
    // default.
    Preferences::Shared().SetInt("IsSoundEnabled", 0);
    EXPECT_FALSE(SaveController::IsSoundEnabled());
    // The rating prompt writes the integer 1 directly.
    Preferences::Shared().SetInt("IsAlreadyAskedForRating", 1);
    EXPECT_TRUE(SaveController::IsAlreadyAskedForRating());
}

TEST_F(SaveControllerTest, UnlockingAnUnlockedCarWritesNothing) {
    EXPECT_TRUE(SaveController::UnlockCar("Sport"));
    auto& prefs = Preferences::Shared();
    // A change left pending: any flushing write would take it to disk with it.
    prefs.SetInt("Pending", 5);
    ASSERT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_FALSE(SaveController::UnlockCar("Sport"));
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_FALSE(Preferences(dir_ / Preferences::kFileName).HasKey("Pending"));
    EXPECT_TRUE(SaveController::IsCarUnlocked("Sport"));
}

TEST_F(SaveControllerTest, WithoutSaveReachesTheDiskWithTheNextFlushingWrite) {
    SaveController::SetUpgradeLevelWithoutSave("Van", CarUpgradeType::Durability, 2);
    // A separate store object built on the same file sees only what has reached the disk, not the
    // pending change in the shared one.
    EXPECT_FALSE(Preferences(dir_ / Preferences::kFileName).HasKey("Van_Durability_Level"));
    // An unrelated write that flushes saves the whole store, so the pending level of 2 goes to
    // disk with it.
    SaveController::SetMoney(10);
    EXPECT_EQ(Preferences(dir_ / Preferences::kFileName).GetInt("Van_Durability_Level"), 2);
}

TEST_F(SaveControllerTest, CurrentlyRunningLevelIsMemoryOnly) {
    // Before anything is set, the running level is number 1 of mode 0.
    EXPECT_EQ(SaveController::CurrentlyRunningLevel(), (SaveController::LevelId{1, 0}));
    SaveController::SetCurrentlyRunningLevel({3, 2});
    EXPECT_EQ(SaveController::CurrentlyRunningLevel().levelNumber, 3);
    EXPECT_EQ(SaveController::CurrentlyRunningLevel().modeId, 2);
    // The level was set, but the store has nothing to save, so it doesn't survive a restart.
    EXPECT_FALSE(Preferences::Shared().HasUnsavedChanges());
    // Replaces {3, 2}, which would otherwise stay for later tests in the process: the fixture
    // swaps the store, and this value isn't kept there.
    SaveController::SetCurrentlyRunningLevel({});
    SaveController::Init();
    EXPECT_TRUE(SaveController::IsLoaded());
}

// The names are the words found in the stored upgrade keys, as in Suv_Durability_Level. A value
// outside the enum comes out as its number, so 7 gives "7" and not an empty name.
TEST(CarUpgradeType, NamesAndValues) {
    EXPECT_EQ(ToString(CarUpgradeType::Engine), "Engine");
    EXPECT_EQ(ToString(CarUpgradeType::Controllability), "Controllability");
    EXPECT_EQ(ToString(CarUpgradeType::Durability), "Durability");
    EXPECT_EQ(static_cast<int>(CarUpgradeType::Durability), 2);
    EXPECT_EQ(ToString(static_cast<CarUpgradeType>(7)), "7");
}

// A best score and the totals land together or not at all: a kill between
// the writes could otherwise leave the total short of the sum of bests.
TEST_F(SaveControllerTest, ABatchWritesTogetherAndAnExceptionUndoesIt) {
    SaveController::SetBestScore(0, 0, 100);
    SaveController::SetTotalScore(100);
    {
        SaveController::Batch batch;
        SaveController::SetBestScore(0, 0, 250);
        SaveController::SetPreviousTotalScore(100);
        SaveController::SetTotalScore(250);
        // The flushing setters wait for the batch: nothing on disk yet.
        EXPECT_TRUE(Preferences::Shared().HasUnsavedChanges());
    }
    EXPECT_FALSE(Preferences::Shared().HasUnsavedChanges());
    EXPECT_EQ(Preferences(dir_ / Preferences::kFileName).GetInt("TotalScore"), 250);

    EXPECT_FALSE(SaveController::Transaction([] {
        SaveController::SetBestScore(0, 0, 900);
        SaveController::SetTotalScore(900);
        throw std::runtime_error("write failed");
    }));
    EXPECT_EQ(SaveController::GetBestScore(0, 0), 250);
    EXPECT_EQ(SaveController::TotalScore(), 250);
    EXPECT_TRUE(SaveController::Transaction([] { SaveController::SetTotalScore(260); }));
    EXPECT_EQ(Preferences(dir_ / Preferences::kFileName).GetInt("TotalScore"), 260);
    EXPECT_FALSE(SaveController::SaveFailed());
}

TEST(SaveControllerArithmetic, SumsHoldAtTheIntLimits) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int a, b, want;
    } cases[] = {{2, 3, 5}, {kMax, 1, kMax}, {kMax - 5, 10, kMax}, {kMin, -1, kMin}, {kMax, kMin, -1}, {-4, 4, 0}};
    for (const auto& c : cases) EXPECT_EQ(SaveController::SaturatingAdd(c.a, c.b), c.want) << c.a << " + " << c.b;
}
