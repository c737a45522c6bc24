#pragma once
// The errors logged while a scripted run plays, kept for its report. Every
// message still reaches stderr as it did, from the least level on.
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace Game {

class LogErrors {
public:
    // Starts keeping errors; `shownFrom` is the --log-level the echo honours.
    static void Start(platform::LogLevel shownFrom);
    // Gives the log back to stderr.
    static void Stop();
    static std::vector<std::string> Errors();
    // "info", "warning", "error"; anything else reads as info.
    static platform::LogLevel ParseLevel(const std::string& name);
};

}  // namespace Game
