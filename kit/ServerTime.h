#pragma once
// The kit's UTC clock: the device's time sampled once, then advanced by the
// real seconds since, and sampled again whenever the application regains
// the focus (the real-time clock stands still while a device sleeps). It
// never runs backwards: at each sample it moves on by what the device clock
// moved or by the real seconds that passed, whichever is more, so a device
// clock set back does not take it back, and a sleep after that still counts.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace RuvuveroderadUra {

class BackgroundChecker;

class ServerTime {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Takes the first sample and follows the checker's focus news. Without a
    // live checker nothing starts (an error): the clock would never hear of a
    // sleep. A second call only warns.
    static void Init(BackgroundChecker* backgroundChecker);
    static bool IsInitialized();
    // Nullopt (a warning) before Init.
    static std::optional<TimePoint> GetServerTime();

    // Round-trip text: "2027-01-04T08:40:29.123Z". Parse also reads the
    // default date-time forms earlier versions stored ("1/4/2027 8:40:29 AM",
    // "01/04/2027 08:40:29"), taken as UTC.
    static std::string ToText(TimePoint time);
    static std::optional<TimePoint> Parse(std::string_view text);

    // Tests: where "now" and the real seconds since start come from.
    static void SetClockForTesting(std::function<TimePoint()> utcNow, std::function<double()> realSeconds);
    static void ResetForTesting();

    // Samples the device clock again (focus came back), never going back.
    static void Sample();
};

}  // namespace RuvuveroderadUra
