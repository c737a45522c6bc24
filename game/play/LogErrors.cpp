#include "game/play/LogErrors.h"

#include <cstdio>
#include <mutex>

namespace Game {

namespace {

// Scene loads log from a worker thread too.
std::mutex g_mutex;
std::vector<std::string> g_errors;

const char* LevelName(platform::LogLevel level) {
    switch (level) {
        case platform::LogLevel::Info: return "info";
        case platform::LogLevel::Warning: return "warning";
        case platform::LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

platform::LogLevel LogErrors::ParseLevel(const std::string& name) {
    if (name == "warning") return platform::LogLevel::Warning;
    if (name == "error") return platform::LogLevel::Error;
    return platform::LogLevel::Info;
}

void LogErrors::Start(platform::LogLevel shownFrom) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_errors.clear();
    }
    platform::Log::SetSink([shownFrom](platform::LogLevel level, std::string_view message) {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (level == platform::LogLevel::Error) g_errors.emplace_back(message);
        if (level >= shownFrom)
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    });
}

void LogErrors::Stop() { platform::Log::SetSink({}); }

std::vector<std::string> LogErrors::Errors() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_errors;
}

}  // namespace Game
