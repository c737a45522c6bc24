#include "platform/core/Log.h"

#include "platform/core/LogFile.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
std::shared_ptr<LogFile>& CurrentFile() {
    static std::shared_ptr<LogFile> file;
    return file;
}
LogLevel g_minimum = LogLevel::Info;

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    Sink sink;
    std::shared_ptr<LogFile> file;
    {
        std::lock_guard<std::mutex> lock(LogMutex());
        sink = CurrentSink();
        file = CurrentFile();
    }
    if (file) file->Write(level, message);
    if (sink) {
        sink(level, message);
        return;
    }
    if (level < g_minimum) return;
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_minimum = level; }

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard<std::mutex> lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetFile(std::shared_ptr<LogFile> file) {
    std::lock_guard<std::mutex> lock(LogMutex());
    CurrentFile() = std::move(file);
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    // The lambda holds this, so the capture must stay at one address, and its destructor takes the
    // sink out before entries_ is destroyed.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
        if (echo_) std::fprintf(stderr, "[captured %s] %.*s\n", LevelName(level),
                                static_cast<int>(message.size()), message.data());
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace platform
