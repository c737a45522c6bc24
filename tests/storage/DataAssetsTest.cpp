/*
 * Loads JSON assets by bare name from a content folder and checks the errors for names that cannot
 * be loaded. The content root is static state shared by the whole process, so the fixture points
 * it at a temporary folder and puts the old one back. Tests write a file with its .json ending and
 * then load it without.
 */
#include "platform/storage/DataAssets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "tests/storage/TempDir.h"

using platform::DataAssets;
using platform::LogCapture;
using platform::LogLevel;

namespace {
class DataAssetsTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = DataAssets::ContentRoot();
        DataAssets::SetContentRoot(dir_.Path());
    }
    // SetUp must have stored the old root first, otherwise later tests would read from this test's
    // folder.
    void TearDown() override { DataAssets::SetContentRoot(previous_); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    testing_support::TempDir dir_;
    std::filesystem::path previous_;
};
}  // namespace

TEST_F(DataAssetsTest, LoadsJsonByName) {
    Write("Thing.json", R"({"a":1})");
    auto v = DataAssets::LoadJson("Thing");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Find("a")->AsInt(), 1);
    EXPECT_TRUE(DataAssets::Exists("Thing"));
}

TEST_F(DataAssetsTest, MissingMalformedAndEscapingNamesGiveErrors) {
    Write("Broken.json", R"({"a":)");
    struct Case {
        const char* name;
        const char* mention;
    };
    // The first two names reach a file name, which the error must mention. The last three are
    // refused as names: one climbs out of the root, one is absolute and one is empty.
    for (const Case& c : {Case{"Missing", "Missing.json"}, Case{"Broken", "Broken.json"}, Case{"../etc/passwd", "not a valid"},
                          Case{"/abs", "not a valid"}, Case{"", "not a valid"}}) {
        // A new capture for each case keeps the count at one error per failed load.
        LogCapture log;
        EXPECT_FALSE(DataAssets::LoadJson(c.name)) << c.name;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_NE(log.Entries()[0].message.find(c.mention), std::string::npos) << log.Entries()[0].message;
    }
}

// Runs without the fixture, so the root is a path fixed at build time and not a temporary folder.
TEST(DataAssets, ShippedProjectConfigParses) {
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    auto v = DataAssets::LoadJson("ProjectConfig");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->IsObject());
}
