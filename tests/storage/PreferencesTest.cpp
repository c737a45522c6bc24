/*
 * Exercises a typed key-value store in memory, on disk and as one shared instance. Changes collect
 * in memory, and Save or the destructor writes them to the file, so most disk tests close one
 * store and open another on the same path to see what was really written. Damaged files, missing
 * folders and failed writes must give an error or a false result while the store stays usable.
 * Tests that alter process limits or end the process do so in a forked child and report through
 * its exit status.
 */
#include "platform/storage/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/core/Log.h"
#include "tests/storage/TempDir.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::Preferences;
using testing_support::TempDir;

namespace {

std::filesystem::path DbIn(const TempDir& dir) { return dir / Preferences::kFileName; }

std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode matters because the damaged file is later compared byte for byte with the one
    // moved aside.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

TEST(Preferences, TypedEntriesReadBackAndOtherKindsGiveDefaults) {
    Preferences prefs;
    prefs.SetInt("i", -42);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "text");
    EXPECT_EQ(prefs.GetInt("i"), -42);
    EXPECT_EQ(prefs.GetFloat("f"), 2.5f);
    EXPECT_EQ(prefs.GetString("s"), "text");
    // A key holding another kind reads as absent for this kind.
    EXPECT_EQ(prefs.GetInt("s", 7), 7);
    // The integer -42 is not converted to a float; a mismatch of kind gives the caller's default.
    EXPECT_EQ(prefs.GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetInt("missing", 9), 9);
    EXPECT_TRUE(prefs.HasKey("s"));
    EXPECT_FALSE(prefs.HasKey("missing"));
    // Writing another kind replaces the entry.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.GetInt("i", 3), 3);
    EXPECT_EQ(prefs.GetString("i"), "now text");
}

TEST(Preferences, DeleteKeyAndDeleteAll) {
    Preferences prefs;
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    // Deleting an absent key must do nothing, and "b" below must survive it.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
}

TEST(Preferences, InMemoryStoreSavesWithoutAFile) {
    Preferences prefs;
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    // With no file asked for, Save succeeds and clears the unsaved mark. A store that was given a
    // path it could not open behaves differently and returns false.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(prefs.GetInt("a"), 1);
}

TEST(Preferences, ValuesSurviveReopenWithExactBits) {
    TempDir dir;
    // The length is given because a plain C string would end at the inner nul: 3 + 1 + 6 + 1 + 2 +
    // 3 = 16 bytes.
    const std::string awkward("nul\0inside \xC3\xA9\xE2\x82\xAC", 16);
    {
        Preferences prefs(DbIn(dir));
        ASSERT_TRUE(prefs.IsPersistent());
        prefs.SetInt("max", std::numeric_limits<int>::max());
        prefs.SetInt("min", std::numeric_limits<int>::min());
        // The smallest subnormal float would turn into zero or another value if it were rounded on
        // its way to disk.
        prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        prefs.SetFloat("inf", -std::numeric_limits<float>::infinity());
        prefs.SetFloat("nan", std::nanf(""));
        prefs.SetFloat("third", 1.0f / 3.0f);
        prefs.SetString("awkward", awkward);
        prefs.SetString("", "empty key");
        prefs.SetString("gone", "x");
        EXPECT_TRUE(prefs.Save());
        // "gone" has already been written by the first Save, so the second has to remove it from
        // the file and not merely drop a pending change.
        prefs.DeleteKey("gone");
        EXPECT_TRUE(prefs.Save());
    }
    Preferences again(DbIn(dir));
    EXPECT_EQ(again.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(again.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(again.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN does not equal itself, hence isnan. The default of 0 makes a missing key fail the check.
    EXPECT_TRUE(std::isnan(again.GetFloat("nan", 0.0f)));
    EXPECT_EQ(again.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(again.GetString("awkward"), awkward);
    EXPECT_EQ(again.GetString(""), "empty key");
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST(Preferences, UnsavedChangesAreNotOnDiskUntilSave) {
    TempDir dir;
    Preferences writer(DbIn(dir));
    writer.SetInt("saved", 1);
    ASSERT_TRUE(writer.Save());
    writer.SetInt("pending", 2);
    writer.DeleteKey("saved");
    {
        // Opened while the writer still holds an unsaved write and an unsaved delete; neither may
        // show. The block closes this reader before the writer saves again.
        Preferences reader(DbIn(dir));
        EXPECT_EQ(reader.GetInt("saved"), 1);
        EXPECT_FALSE(reader.HasKey("pending"));
    }
    ASSERT_TRUE(writer.Save());
    Preferences reader(DbIn(dir));
    EXPECT_FALSE(reader.HasKey("saved"));
    EXPECT_EQ(reader.GetInt("pending"), 2);
}

TEST(Preferences, DeleteAllReachesTheDiskAndLaterWritesStay) {
    TempDir dir;
    {
        Preferences prefs(DbIn(dir));
        prefs.SetInt("old", 1);
        prefs.Save();
        prefs.DeleteAll();
        // Written after DeleteAll but before Save, so the clearing must not take this newer entry
        // with it.
        prefs.SetInt("new", 2);
        prefs.Save();
    }
    Preferences again(DbIn(dir));
    EXPECT_FALSE(again.HasKey("old"));
    EXPECT_EQ(again.GetInt("new"), 2);
}

TEST(Preferences, DestructorSavesPendingChanges) {
    TempDir dir;
    { Preferences(DbIn(dir)).SetInt("k", 5); }
    // The temporary store above is destroyed at the end of its statement, so its value is on disk
    // before this one opens.
    EXPECT_EQ(Preferences(DbIn(dir)).GetInt("k"), 5);
}

TEST(Preferences, SharedStoreOpensInTheDataFolder) {
    TempDir dir;
    auto folder = dir / "nested" / "data";
    // Neither folder exists yet, and Open has to create both; the plain constructor does not do
    // this for a missing folder.
    auto& prefs = Preferences::Open(folder);
    EXPECT_EQ(prefs.FilePath(), folder / Preferences::kFileName);
    EXPECT_EQ(&Preferences::Shared(), &prefs);
    prefs.SetString("who", "shared");
    // There was no Save, so closing must write "who" itself. Afterwards Shared() gives an empty
    // store without a file until Open is called again.
    Preferences::CloseShared();
    EXPECT_FALSE(Preferences::Shared().IsPersistent());
    EXPECT_FALSE(Preferences::Shared().HasKey("who"));
    EXPECT_EQ(Preferences::Open(folder).GetString("who"), "shared");
    // The shared store outlives this test, so it is taken off the temporary folder before that
    // goes out of scope.
    Preferences::UseInMemory();
}

// One way of damaging a store file. The name becomes part of the test's name, which in gtest
// allows only letters, digits and underscores.
struct CorruptCase {
    const char* name;
    // Writes the damaged file at the given path.
    void (*make)(const std::filesystem::path&);
};

class PreferencesCorrupt : public testing::TestWithParam<CorruptCase> {};

// Opening a damaged file must move it aside unchanged, start an empty store at the old path and
// log one error with both paths. The block closes the new store so that the last line can reopen
// it.
TEST_P(PreferencesCorrupt, IsMovedAsideWithAnErrorNamingBothFiles) {
    TempDir dir;
    auto db = DbIn(dir);
    GetParam().make(db);
    // Read before the store is opened, since opening moves the file away from this path.
    const std::string original = ReadAll(db);

    LogCapture log;
    {
        Preferences prefs(db);
        ASSERT_TRUE(prefs.IsPersistent());
        EXPECT_FALSE(prefs.HasKey("coins"));
        EXPECT_EQ(prefs.GetInt("coins", 10), 10);
        auto aside = prefs.MovedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(ReadAll(aside), original);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const auto& message = log.Entries().back().message;
        EXPECT_NE(message.find(db.string()), std::string::npos) << message;
        EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
        // The fresh store works.
        prefs.SetInt("coins", 3);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(Preferences(db).GetInt("coins"), 3);
}

// The cases fail at different depths. The first has no valid header. The second is a real database
// with bytes overwritten from offset 4096 on. The third has SQLite's 16-byte signature but only 18
// bytes in all, far short of the 100-byte header.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesCorrupt,
    testing::Values(
        CorruptCase{"Garbage", [](const std::filesystem::path& p) { WriteAll(p, std::string(4096, '\x5a')); }},
        CorruptCase{"TruncatedDatabase",
                    [](const std::filesystem::path& p) {
                        {
                            // The inner block ends before the file is read back, because the
                            // destructor is what writes these entries.
                            Preferences prefs(p);
                            for (int i = 0; i < 400; ++i) prefs.SetString("k" + std::to_string(i), std::string(100, 'v'));
                        }
                        auto bytes = ReadAll(p);
                        // Makes sure there is content past the first 4096 bytes to damage; 400
                        // values of 100 characters give at least 40,000 bytes.
                        ASSERT_GT(bytes.size(), 8192u);
                        // Keep the header, damage the pages behind it.
                        for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\xff';
                        WriteAll(p, bytes);
                    }},
        CorruptCase{"HeaderOnly",
                    [](const std::filesystem::path& p) { WriteAll(p, std::string("SQLite format 3\0", 16) + "xx"); }}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST(Preferences, UnopenableLocationKeepsValuesInMemoryAndReportsSaveFailure) {
    TempDir dir;
    LogCapture log;
    // The parent folder is missing, so the file cannot be created. The store still takes values,
    // but Save must return false and leave them marked unsaved.
    Preferences prefs(dir / "no-such-folder" / Preferences::kFileName);
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    prefs.SetInt("k", 1);
    EXPECT_EQ(prefs.GetInt("k"), 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(prefs.HasUnsavedChanges());
}

// A full disk, simulated with a file-size limit in a child process: the save
// fails and says so, the changes stay, and the next save after space frees up
// writes them.
TEST(Preferences, FullDiskSaveFailsThenSucceedsLater) {
    TempDir dir;
    auto db = DbIn(dir);
    { Preferences(db).SetInt("before", 1); }

    // The signal setting and the size limit apply to a whole process, so they are changed in a
    // child and leave the test runner alone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which would end the process. When it is ignored,
        // the write fails with an error that Save can report.
        signal(SIGXFSZ, SIG_IGN);
        // Each failed check sets its own bit, so an exit status of 5 means the first save
        // succeeded (1) and the value was lost (4).
        int code = 0;
        {
            // Kept in a block because _exit runs no destructors; the store has to close before it.
            Preferences prefs(db);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            rlimit tight = limit;
            // Only the soft limit is lowered, so the process may raise it again later. 64 KiB is
            // well below the 512 KiB value.
            tight.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &tight);
            prefs.SetString("big", std::string(512 * 1024, 'b'));
            if (prefs.Save()) code |= 1;
            if (!prefs.HasUnsavedChanges()) code |= 2;
            if (prefs.GetString("big").size() != 512 * 1024) code |= 4;
            setrlimit(RLIMIT_FSIZE, &limit);
            // Nothing is set again here: the changes kept from the failed save must be enough.
            if (!prefs.Save()) code |= 8;
        }
        // Leaves without exit handlers or the rest of the test run, which belong to the parent.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Preferences after(db);
    EXPECT_EQ(after.GetInt("before"), 1);
    EXPECT_EQ(after.GetString("big").size(), 512u * 1024u);
}

// Unflushed writes to the shared store reach the disk when the program ends
// normally, and code running during exit still finds a usable store.
TEST(Preferences, SharedStoreIsSavedAtExit) {
    TempDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Not saved on purpose; only the normal end of the program can bring it to disk.
        Preferences::Open(dir.Path()).SetInt("unflushed", 7);
        std::atexit([] { Preferences::Shared().SetInt("late", 1); });
        // Unlike _exit, this runs exit handlers and static destructors. It does not unwind the
        // stack, so `dir` is destroyed only in the parent.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Covers the late write too: using the shared store during exit must not crash the child.
    // Whether "late" reaches the disk is not checked.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Preferences(DbIn(dir)).GetInt("unflushed"), 7);
}
