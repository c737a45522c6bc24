#pragma once
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "platform/core/Format.h"

namespace platform {

enum class LogLevel { Info, Warning, Error };

class LogFile;

// The engine's log. Writes to stderr unless a sink is installed.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    template <typename... Args>
    static void InfoFormat(std::string_view fmt, const Args&... a) { Info(Format(fmt, a...)); }
    template <typename... Args>
    static void WarningFormat(std::string_view fmt, const Args&... a) { Warning(Format(fmt, a...)); }
    template <typename... Args>
    static void ErrorFormat(std::string_view fmt, const Args&... a) { Error(Format(fmt, a...)); }

    static void Write(LogLevel level, std::string_view message);
    // Messages below this level are dropped (the default echo shows all).
    static void SetMinimumLevel(LogLevel level);
    // Replaces the output; returns the previous sink. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    // Also writes every message, whatever the level or sink, to this file; null stops.
    static void SetFile(std::shared_ptr<LogFile> file);
};

// Records every message while alive (tests); nests, restoring the previous sink.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    Log::Sink previous_;
    bool echo_;
};

}  // namespace platform
