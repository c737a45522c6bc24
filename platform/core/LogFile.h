#pragma once
// The log kept on disk beside the saves, for a player to send with a bug
// report. When it reaches its limit it moves to NAME.1.EXT (replacing the one
// there) and a fresh file starts: at most two files, about twice the limit.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/core/Log.h"

namespace platform {

class LogFile {
public:
    static constexpr std::uintmax_t kDefaultLimit = 2u * 1024u * 1024u;

    // Opens PATH for appending; a file already at the limit is moved aside first.
    // IsOpen() tells whether that worked (a folder that cannot be written).
    explicit LogFile(std::filesystem::path path, std::uintmax_t limitBytes = kDefaultLimit);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    // Where the previous file goes: crumple.log -> crumple.1.log.
    static std::filesystem::path RotatedPath(const std::filesystem::path& path);

    // One line: local time, level, message.
    void Write(LogLevel level, std::string_view message);

private:
    void Open();
    void Rotate();

    std::mutex mutex_;
    std::filesystem::path path_;
    std::uintmax_t limit_;
    std::uintmax_t size_ = 0;
    std::FILE* file_ = nullptr;
};

}  // namespace platform
