#include "platform/core/LogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("crumple-logfile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "crumple.log";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, path_;
};

TEST_F(LogFileTest, RotatedNameKeepsTheExtension) {
    EXPECT_EQ(LogFile::RotatedPath("/d/crumple.log"), fs::path("/d/crumple.1.log"));
}

TEST_F(LogFileTest, LinesCarryLevelAndMessageAndAppendAcrossOpenings) {
    {
        LogFile file(path_);
        ASSERT_TRUE(file.IsOpen());
        file.Write(LogLevel::Warning, "first run");
    }
    LogFile file(path_);
    file.Write(LogLevel::Error, "second run");
    const std::string text = ReadAll(path_);
    EXPECT_NE(text.find("[warning] first run\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] second run\n"), std::string::npos) << text;
    EXPECT_LT(text.find("first run"), text.find("second run"));
    EXPECT_FALSE(fs::exists(LogFile::RotatedPath(path_)));
}

// At the limit the file moves aside and a fresh one starts; only one old file is kept.
TEST_F(LogFileTest, RotatesAtTheLimitKeepingOneOldFile) {
    const std::uintmax_t limit = 200;
    LogFile file(path_, limit);
    const std::string line(60, 'a');
    for (int i = 0; i < 4; ++i) file.Write(LogLevel::Info, "one " + line);  // ~84 bytes a line: rotates at the third
    ASSERT_TRUE(fs::exists(LogFile::RotatedPath(path_)));
    EXPECT_NE(ReadAll(LogFile::RotatedPath(path_)).find("one"), std::string::npos);
    EXPECT_LT(fs::file_size(path_), limit);
    for (int i = 0; i < 6; ++i) file.Write(LogLevel::Info, "two " + line);
    // The first generation is gone: two files at most, each under the limit plus a line.
    EXPECT_EQ(ReadAll(LogFile::RotatedPath(path_)).find("one"), std::string::npos);
    EXPECT_NE(ReadAll(path_).find("two"), std::string::npos);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 2);
    EXPECT_LT(fs::file_size(LogFile::RotatedPath(path_)), limit + 100);
}

TEST_F(LogFileTest, AFileAlreadyAtTheLimitMovesAsideWhenOpened) {
    {
        std::ofstream big(path_, std::ios::binary);
        big << std::string(300, 'x');
    }
    LogFile file(path_, 300);
    file.Write(LogLevel::Info, "fresh");
    EXPECT_EQ(fs::file_size(LogFile::RotatedPath(path_)), 300u);
    EXPECT_EQ(ReadAll(path_).find('x'), std::string::npos);
}

TEST_F(LogFileTest, AFolderThatCannotBeWrittenLeavesItClosed) {
    LogFile file(dir_ / "missing" / "crumple.log");
    EXPECT_FALSE(file.IsOpen());
    file.Write(LogLevel::Error, "nowhere");  // no crash
}

// The log writes to the file also while a sink (a test's capture) takes the messages.
TEST_F(LogFileTest, LogWritesToTheFileBesideTheSink) {
    LogCapture capture;
    Log::SetFile(std::make_shared<LogFile>(path_));
    Log::Info("to both");
    Log::SetFile(nullptr);
    Log::Info("after");
    EXPECT_TRUE(capture.Contains("to both"));
    const std::string text = ReadAll(path_);
    EXPECT_NE(text.find("[info] to both"), std::string::npos);
    EXPECT_EQ(text.find("after"), std::string::npos);
}

}  // namespace
}  // namespace platform
