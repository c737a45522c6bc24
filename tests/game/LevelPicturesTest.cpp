#include "game/map/LevelPictures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/storage/DataAssets.h"
#include "tests/storage/TempDir.h"

using Game::LevelPictures;

namespace {

struct LevelPicturesTest : ::testing::Test {
    testing_support::TempDir content, data;
    std::filesystem::path oldContent;

    void SetUp() override {
        oldContent = platform::DataAssets::ContentRoot();
        std::filesystem::create_directories(content / "levels");
        std::filesystem::create_directories(content / "themes");
        Write("levels/Level_9_1.json", R"({"theme": "plain", "pieces": []})");
        Write("themes/plain.json", R"({"ground": "grass"})");
        platform::DataAssets::SetContentRoot(content.Path());
        platform::Application::SetPaths(data.Path(), content.Path());
        LevelPictures::ForgetLoaded();
    }
    void TearDown() override {
        platform::DataAssets::SetContentRoot(oldContent);
        LevelPictures::ForgetLoaded();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }
    static std::vector<std::uint8_t> Picture() {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(LevelPictures::kWidth) * LevelPictures::kHeight * 4, 200);
    }
    int PicturesOf(const std::string& scene) {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(data / LevelPictures::kFolder, ec))
            n += e.path().filename().string().rfind(scene + "-", 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(LevelPicturesTest, AStoredPictureIsFoundUntilTheLevelFileChanges) {
    EXPECT_FALSE(LevelPictures::IsCached("Level_9_1"));
    ASSERT_TRUE(LevelPictures::Store("Level_9_1", Picture()));
    EXPECT_TRUE(LevelPictures::IsCached("Level_9_1"));
    const auto first = LevelPictures::CachePath("Level_9_1");
    EXPECT_EQ(first.parent_path(), data / LevelPictures::kFolder);

    Write("levels/Level_9_1.json", R"({"theme": "plain", "pieces": [{"type": "wall", "z": 40}]})");
    EXPECT_NE(LevelPictures::CachePath("Level_9_1"), first);
    EXPECT_FALSE(LevelPictures::IsCached("Level_9_1")) << "a changed level is drawn again";
    EXPECT_EQ(LevelPictures::Cached("Level_9_1"), nullptr);

    // The new picture replaces the old file.
    ASSERT_TRUE(LevelPictures::Store("Level_9_1", Picture()));
    EXPECT_TRUE(LevelPictures::IsCached("Level_9_1"));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(PicturesOf("Level_9_1"), 1);
}

TEST_F(LevelPicturesTest, AChangedThemeDrawsThePictureAgain) {
    ASSERT_TRUE(LevelPictures::Store("Level_9_1", Picture()));
    Write("themes/plain.json", R"({"ground": "sand"})");
    EXPECT_FALSE(LevelPictures::IsCached("Level_9_1"));
}

TEST_F(LevelPicturesTest, TheSameFilesKeepTheSameNameAnEditOfTheSameLengthDoesNot) {
    const std::string first = LevelPictures::Fingerprint("Level_9_1");
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(LevelPictures::Fingerprint("Level_9_1"), first);
    Write("levels/Level_9_1.json", R"({"theme": "plain", "pieces": [  ]})");
    const std::string spaced = LevelPictures::Fingerprint("Level_9_1");
    EXPECT_NE(spaced, first);
    Write("levels/Level_9_1.json", R"({"theme": "plain", "pieces": [12]})");
    EXPECT_NE(LevelPictures::Fingerprint("Level_9_1"), spaced);
}

TEST_F(LevelPicturesTest, ALevelWithoutAFileHasNoPicture) {
    EXPECT_EQ(LevelPictures::Fingerprint("Level_9_9"), "");
    EXPECT_TRUE(LevelPictures::CachePath("Level_9_9").empty());
    EXPECT_FALSE(LevelPictures::IsCached("Level_9_9"));
    EXPECT_FALSE(LevelPictures::Store("Level_9_9", Picture()));
}

TEST_F(LevelPicturesTest, ADamagedPictureFileIsDrawnAgain) {
    ASSERT_TRUE(LevelPictures::Store("Level_9_1", Picture()));
    std::ofstream(LevelPictures::CachePath("Level_9_1"), std::ios::trunc) << "not a png";
    EXPECT_EQ(LevelPictures::Cached("Level_9_1"), nullptr);
    EXPECT_FALSE(LevelPictures::IsCached("Level_9_1"));
}

TEST(LevelPicturesResampleTest, BoxFiltersThePartAskedFor) {
    // 4 x 2, rows bottom to top: grey levels 0, 40, 80, 120 / 160, 200, 240, 250.
    const std::vector<int> grey = {0, 40, 80, 120, 160, 200, 240, 250};
    std::vector<std::uint8_t> rgba;
    for (int g : grey) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(g), 0, 0, 255});
    const auto half = LevelPictures::Resample(rgba, 4, 2, {0, 0, 4, 2}, 2, 1);
    ASSERT_EQ(half.size(), 8u);
    EXPECT_EQ(half[0], (0 + 40 + 160 + 200) / 4);
    EXPECT_EQ(half[4], (80 + 120 + 240 + 250) / 4);
    const auto corner = LevelPictures::Resample(rgba, 4, 2, {2, 1, 2, 1}, 1, 1);
    EXPECT_EQ(corner[0], (240 + 250) / 2);
    // A part reaching past the image is held to it.
    const auto past = LevelPictures::Resample(rgba, 4, 2, {3, 1, 10, 10}, 1, 1);
    EXPECT_EQ(past[0], 250);
    EXPECT_EQ(LevelPictures::Resample(rgba, 0, 2, {0, 0, 4, 2}, 2, 1), std::vector<std::uint8_t>(8, 0));
}

}  // namespace
