/*
 * Loads ProjectConfig from the shipped content and from small assets written to a temporary
 * folder, by pointing the global content root at one or the other. A wrong field costs only that
 * field, which falls back to its default, while an asset that is absent or is not a JSON object
 * gives no config at all. Problems are counted through captured error logs.
 */
#include "kit/ProjectConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"
#include "tests/storage/TempDir.h"

using platform::DataAssets;
using platform::LogCapture;
using platform::LogLevel;
using RuvuveroderadUra::ProjectConfig;

namespace {
class ProjectConfigTest : public testing::Test {
protected:
    // The content root outlives the test, so the old one is kept and restored; otherwise later
    // tests would look for content in a deleted folder.
    void SetUp() override { previous_ = DataAssets::ContentRoot(); }
    void TearDown() override { DataAssets::SetContentRoot(previous_); }
    void UseAsset(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before anything loads it. A second call overwrites the file.
        std::ofstream(dir_ / "ProjectConfig.json") << text;
        DataAssets::SetContentRoot(dir_.Path());
    }
    testing_support::TempDir dir_;
    std::filesystem::path previous_;
};
}  // namespace

TEST_F(ProjectConfigTest, ShippedAssetLoads) {
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    auto config = ProjectConfig::LoadConfig();
    ASSERT_TRUE(config);
    // The shipped values may change, so only their presence and sign are checked.
    EXPECT_GT(config->adCooldownAndroid, 0.0f);
    EXPECT_FALSE(config->analyticsSdkId.empty());
}

TEST_F(ProjectConfigTest, AbsentFieldsTakeTheNewAssetDefaults) {
    UseAsset("{}");
    auto config = ProjectConfig::LoadConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->adCooldownAndroid, 60.0f);
    EXPECT_EQ(config->adCooldownIos, 60.0f);
    EXPECT_EQ(config->disableAdsRemoteKey, "-");
    EXPECT_TRUE(config->mediationAndroidManagerID.empty());
    EXPECT_TRUE(config->analyticsSdkId.empty());
    EXPECT_TRUE(config->iapConsumators.empty());
}

TEST_F(ProjectConfigTest, FieldOfTheWrongKindIsNamedAndKeepsItsDefault) {
    // Three fields have the wrong kind and give one error each, while the valid adCooldownIos
    // between them is still read. One number in iapConsumators discards the whole list, including
    // the valid "a".
    UseAsset(R"({"adCooldownAndroid":"soon","analyticsSdkId":5,"adCooldownIos":30,"iapConsumators":["a",1]})");
    LogCapture log;
    auto config = ProjectConfig::LoadConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->adCooldownAndroid, 60.0f);
    EXPECT_EQ(config->adCooldownIos, 30.0f);
    EXPECT_TRUE(config->analyticsSdkId.empty());
    EXPECT_TRUE(config->iapConsumators.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("\"adCooldownAndroid\""));
    EXPECT_TRUE(log.Contains("\"analyticsSdkId\""));
    EXPECT_TRUE(log.Contains("\"iapConsumators\""));
}

TEST_F(ProjectConfigTest, MissingOrMalformedAssetGivesNoObject) {
    // Empty text, an array instead of an object, and cut-off JSON each end in a single error.
    for (const char* text : {"", "[1]", "{\"a\":"}) {
        UseAsset(text);
        LogCapture log;
        EXPECT_FALSE(ProjectConfig::LoadConfig()) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
    }
    // This folder was never created, so here the asset is missing rather than malformed.
    DataAssets::SetContentRoot(dir_ / "empty");
    LogCapture log;
    EXPECT_FALSE(ProjectConfig::LoadConfig());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
