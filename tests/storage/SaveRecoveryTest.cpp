// The save store under damage, foreign values, locks and batches: nothing
// readable is lost and every case says what happened.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::Preferences;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

void Sql(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* msg = nullptr;
    int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(h);
}

// A save of 50 values with one clean open behind it, so a last-good copy
// exists; then one newer value the copy does not have.
void MakeSave(const fs::path& db) {
    {
        Preferences prefs(db);
        for (int i = 0; i < 50; ++i) prefs.SetInt("0_" + std::to_string(i) + "_BestScore", 100 + i);
    }
    { Preferences reopened(db); }  // a clean start: the copy now holds all 50
    {
        Preferences prefs(db);
        prefs.SetInt("TotalScore", 7);
    }
    // Not a clean start since: the file is now as the last session left it.
    Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes a key inside the primary-key index only, so the index and the
// table disagree while every page stays well formed.
void RenameInIndex(const fs::path& db, const std::string& from, const std::string& to) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_entries_1'", -1, &st,
                       nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const long page = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    auto bytes = ReadAll(db);
    const size_t begin = static_cast<size_t>(page - 1) * 4096;
    ASSERT_LE(begin + 4096, bytes.size());
    auto at = bytes.find(from, begin);
    ASSERT_TRUE(at != std::string::npos && at < begin + 4096);
    bytes.replace(at, to.size(), to);
    WriteAll(db, bytes);
}

}  // namespace

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
    int minBestScoresKept;   // of the 50
    int totalKept;           // the value newer than the last-good copy: 1 kept, 0 lost, -1 either
    const char* reasonPart;  // in the message
};

class SaveDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(SaveDamage, KeepsWhatCanBeReadAndSaysWhat) {
    TempDir dir;
    const fs::path db = dir / Preferences::kFileName;
    MakeSave(db);
    const auto& c = GetParam();
    c.damage(db);

    LogCapture log;
    {
        Preferences prefs(db);
        int kept = 0;
        for (int i = 0; i < 50; ++i) {
            int v = prefs.GetInt("0_" + std::to_string(i) + "_BestScore", -1);
            if (v == 100 + i) ++kept;
            EXPECT_TRUE(v == -1 || v == 100 + i) << "a wrong value came back for level " << i;
        }
        EXPECT_GE(kept, c.minBestScoresKept);
        const int total = prefs.GetInt("TotalScore", -1);
        EXPECT_TRUE(total == 7 || total == -1);
        if (c.totalKept >= 0) {
            EXPECT_EQ(total == 7, c.totalKept == 1);
        }
        EXPECT_EQ(prefs.GetState(), Preferences::State::Recovered);
        EXPECT_TRUE(prefs.GetRecovery().damaged);
        EXPECT_NE(prefs.StatusText().find(c.reasonPart), std::string::npos) << prefs.StatusText();
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.Entries().back().message.find("recovered"), std::string::npos) << log.Entries().back().message;
        prefs.SetInt("after", 1);
    }
    // What was recovered is on disk now, in a healthy file.
    Preferences again(db);
    EXPECT_EQ(again.GetState(), Preferences::State::Ok);
    EXPECT_EQ(again.GetInt("after"), 1);
    EXPECT_EQ(again.GetInt("0_49_BestScore", -1) == 149 || c.minBestScoresKept < 50, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDamage,
    testing::Values(
        // Garbage over the whole file: only the last-good copy is left.
        DamageCase{"Overwritten", [](const fs::path& p) { WriteAll(p, std::string(8192, '\x5a')); }, 50, 0,
                   "file is not a database"},
        DamageCase{"ZeroBytes", [](const fs::path& p) { WriteAll(p, ""); }, 50, 0, "empty"},
        // An index that no longer matches its table: quick_check passes it.
        DamageCase{"DamagedIndex", [](const fs::path& p) { RenameInIndex(p, "TotalScore", "TotalScorf"); }, 50, 1,
                   "integrity"},
        DamageCase{"TableRenamed", [](const fs::path& p) { Sql(p, "ALTER TABLE entries RENAME TO entries_old"); },
                   50, 0, "entries_old"},
        // A damaged page in the middle: the rows before and after it are read.
        DamageCase{"PageDamaged",
                   [](const fs::path& p) {
                       auto bytes = ReadAll(p);
                       ASSERT_GE(bytes.size(), 2u * 4096u);
                       for (size_t i = 4096 + 200; i < 2 * 4096; ++i) bytes[i] = '\xff';
                       WriteAll(p, bytes);
                   },
                   50, -1, "integrity"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(SaveDamage, AFolderInTheFilesPlaceKeepsTheLastGoodValuesInMemory) {
    TempDir dir;
    const fs::path db = dir / Preferences::kFileName;
    MakeSave(db);
    fs::remove(db);
    fs::create_directory(db);
    LogCapture log;
    Preferences prefs(db);
    EXPECT_EQ(prefs.GetInt("0_3_BestScore"), 103);
    EXPECT_EQ(prefs.GetState(), Preferences::State::InMemory);
    EXPECT_NE(prefs.StatusText().find("not be kept"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.Entries().back().message.find("is a folder"), std::string::npos);
    prefs.SetInt("x", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(prefs.SaveFailed());
}

TEST(SaveStore, ValuesOfAnotherFormAreReadLosslesslyOrLeftAlone) {
    TempDir dir;
    const fs::path db = dir / Preferences::kFileName;
    { Preferences prefs(db); prefs.SetInt("seed", 1); }
    // As another version or a hand edit may have left them.
    Sql(db, "INSERT INTO entries VALUES('0_2_BestScore', 0, '561');"
            "INSERT INTO entries VALUES('Money', 0, 250.0);"
            "INSERT INTO entries VALUES('odd', 0, x'0102');"
            "INSERT INTO entries VALUES('big', 0, 9000000000);"
            "INSERT INTO entries VALUES('name', 1, 'text');");
    {
        Preferences prefs(db);
        EXPECT_EQ(prefs.GetInt("0_2_BestScore"), 561);
        EXPECT_EQ(prefs.GetInt("Money"), 250);
        EXPECT_EQ(prefs.GetInt("name", 4), 4);
        EXPECT_TRUE(prefs.HasKey("odd"));
        EXPECT_EQ(prefs.GetInt("odd", 5), 5);
        EXPECT_EQ(prefs.GetInt("big", 6), 6);
        prefs.SetInt("seed", 2);
    }
    // Saving other keys leaves the unreadable ones as they were.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT typeof(value) FROM entries WHERE key IN ('odd', 'big') ORDER BY key",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "integer");
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "blob");
    sqlite3_finalize(st);
    sqlite3_close(h);
}

TEST(SaveStore, ABatchCommitsOnceAndUndoesOnCancel) {
    TempDir dir;
    const fs::path db = dir / Preferences::kFileName;
    Preferences prefs(db);
    prefs.SetInt("best", 10);
    prefs.SetInt("total", 10);
    ASSERT_TRUE(prefs.Save());

    prefs.BeginBatch();
    prefs.SetInt("best", 20);
    EXPECT_TRUE(prefs.Save());  // deferred to the batch's end
    prefs.BeginBatch();
    prefs.SetInt("total", 20);
    prefs.Save();
    prefs.EndBatch(true);
    // Nothing on disk yet: a kill here loses both, never one.
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT value FROM entries WHERE key = 'best'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 10);
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    prefs.EndBatch(true);
    EXPECT_FALSE(prefs.HasUnsavedChanges());

    prefs.BeginBatch();
    prefs.SetInt("best", 30);
    prefs.DeleteKey("total");
    prefs.EndBatch(false);
    EXPECT_EQ(prefs.GetInt("best"), 20);
    EXPECT_EQ(prefs.GetInt("total"), 20);
    EXPECT_FALSE(prefs.HasUnsavedChanges());

    // An inner batch that gives up undoes the outer one too.
    prefs.BeginBatch();
    prefs.SetInt("best", 40);
    prefs.BeginBatch();
    prefs.SetInt("total", 40);
    prefs.EndBatch(false);
    prefs.EndBatch(true);
    EXPECT_EQ(prefs.GetInt("best"), 20);
    EXPECT_EQ(prefs.GetInt("total"), 20);
}

TEST(SaveStore, ALockHeldElsewhereFailsTheSaveKeepsTheChangesAndRetries) {
    TempDir dir;
    const fs::path db = dir / Preferences::kFileName;
    Preferences prefs(db);
    prefs.SetInt("k", 1);
    ASSERT_TRUE(prefs.Save());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    prefs.SetInt("k", 2);
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // once per run of failures
    EXPECT_EQ(prefs.GetState(), Preferences::State::SaveFailing);
    EXPECT_TRUE(prefs.SaveFailed());
    EXPECT_EQ(prefs.GetInt("k"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.GetState(), Preferences::State::Ok);
    EXPECT_FALSE(prefs.SaveFailed());
}

TEST(SaveStore, AReadOnlyFolderShowsTheSaveAndSaysProgressIsNotKept) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directory(folder);
    const fs::path db = folder / Preferences::kFileName;
    { Preferences(db).SetInt("best", 561); }
    chmod(db.c_str(), 0444);
    chmod(folder.c_str(), 0555);
    {
        LogCapture log;
        Preferences prefs(db);
        EXPECT_EQ(prefs.GetInt("best"), 561);
        EXPECT_EQ(prefs.GetState(), Preferences::State::ReadOnly);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        prefs.SetInt("best", 600);
        EXPECT_FALSE(prefs.Save());
        EXPECT_TRUE(prefs.SaveFailed());
    }
    chmod(folder.c_str(), 0755);
    chmod(db.c_str(), 0644);
    EXPECT_EQ(Preferences(db).GetInt("best"), 561);
}
