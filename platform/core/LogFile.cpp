#include "platform/core/LogFile.h"

#include <chrono>
#include <ctime>
#include <system_error>

namespace platform {

LogFile::LogFile(std::filesystem::path path, std::uintmax_t limitBytes)
    : path_(std::move(path)), limit_(limitBytes > 0 ? limitBytes : kDefaultLimit) {
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path_, ec);
    if (!ec && existing >= limit_) Rotate();
    else Open();
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

std::filesystem::path LogFile::RotatedPath(const std::filesystem::path& path) {
    std::filesystem::path rotated = path;
    rotated.replace_filename(path.stem().string() + ".1" + path.extension().string());
    return rotated;
}

void LogFile::Open() {
    file_ = std::fopen(path_.string().c_str(), "ab");
    size_ = 0;
    if (!file_) return;
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : existing;
}

void LogFile::Rotate() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(path_, RotatedPath(path_), ec);
    // Could not move it (another process holds it on some systems): start over rather than grow without end.
    if (ec) std::filesystem::remove(path_, ec);
    Open();
}

void LogFile::Write(LogLevel level, std::string_view message) {
    const char* name = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    const int written = std::fprintf(file_, "%s [%s] %.*s\n", stamp, name, static_cast<int>(message.size()), message.data());
    // A crash right after must not lose the line that explains it.
    std::fflush(file_);
    if (written > 0) size_ += static_cast<std::uintmax_t>(written);
    if (size_ >= limit_) Rotate();
}

}  // namespace platform
