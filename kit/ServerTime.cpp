#include "kit/ServerTime.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "kit/BackgroundChecker.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace RuvuveroderadUra {

using namespace std::chrono;

namespace {

struct State {
    std::optional<ServerTime::TimePoint> cachedServerTime;
    double localTimeAquired = 0.0;
    ServerTime::TimePoint deviceAtSample;  // the device's own reading at the last sample
    platform::Ref<BackgroundChecker> followed;
    std::function<ServerTime::TimePoint()> utcNow;
    std::function<double()> realSeconds;
};

State& S() {
    static State s;
    return s;
}

ServerTime::TimePoint Now() { return S().utcNow ? S().utcNow() : system_clock::now(); }
double Real() { return S().realSeconds ? S().realSeconds() : platform::Time::RealtimeSinceStartup(); }

std::optional<ServerTime::TimePoint> Projected() {
    auto& s = S();
    if (!s.cachedServerTime) return std::nullopt;
    const double since = Real() - s.localTimeAquired;
    // A real clock that went back (or NaN) adds nothing.
    const double seconds = since > 0.0 ? since : 0.0;
    return *s.cachedServerTime + duration_cast<system_clock::duration>(duration<double>(seconds));
}

void Follow(BackgroundChecker& checker) {
    S().followed = &checker;
    checker.onFocused.Subscribe(checker, [](bool focused) {
        if (focused && S().cachedServerTime) ServerTime::Sample();
    });
}

std::optional<ServerTime::TimePoint> Make(int y, int mo, int d, int h, int mi, double sec) {
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || !(sec >= 0) || sec >= 61)
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} +
           duration_cast<system_clock::duration>(duration<double>(sec));
}

}  // namespace

void ServerTime::Sample() {
    auto& s = S();
    const TimePoint device = Now();
    if (!s.cachedServerTime) {
        s.cachedServerTime = device;
    } else {
        // Whichever went further since the last sample: the real-time clock
        // (the device clock was set back) or the device clock (the device
        // slept, and the real-time clock stood still).
        const double real = std::max(0.0, Real() - s.localTimeAquired);
        const double byDevice = duration<double>(device - s.deviceAtSample).count();
        if (byDevice < real - 1.0)
            platform::Log::Warning("The device clock went back; the game clock keeps running from its own time");
        const double advance = std::max(real, byDevice);
        s.cachedServerTime = *s.cachedServerTime + duration_cast<system_clock::duration>(duration<double>(advance));
    }
    s.deviceAtSample = device;
    s.localTimeAquired = Real();
    platform::Log::Info("Updated server time");
}

void ServerTime::Init(BackgroundChecker* backgroundChecker) {
    auto& s = S();
    if (s.cachedServerTime) {
        // A checker that went away is replaced by the one given now.
        if (!s.followed && backgroundChecker) Follow(*backgroundChecker);
        else platform::Log::Warning("ServerTime is already initialised");
        return;
    }
    if (!backgroundChecker) {
        platform::Log::Error("ServerTime.Init without a background checker: the clock does not start");
        return;
    }
    Sample();
    Follow(*backgroundChecker);
}

bool ServerTime::IsInitialized() { return S().cachedServerTime.has_value(); }

std::optional<ServerTime::TimePoint> ServerTime::GetServerTime() {
    if (!S().cachedServerTime) {
        platform::Log::Warning("ServerTime is not initialised");
        return std::nullopt;
    }
    return Projected();
}

std::string ServerTime::ToText(TimePoint time) {
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<milliseconds>(time - day)};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::optional<ServerTime::TimePoint> ServerTime::Parse(std::string_view view) {
    const std::string text(view);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
    double sec = 0;
    // ISO form, as written now.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%n", &y, &mo, &d, &h, &mi, &sec, &n) == 6) {
        const std::string rest = text.substr(static_cast<std::size_t>(n));
        if (rest == "Z" || rest.empty()) return Make(y, mo, d, h, mi, sec);
        return std::nullopt;
    }
    // Month/day/year with a 12- or 24-hour clock.
    char ampm[3] = {};
    const int got = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%lf %2s%n", &mo, &d, &y, &h, &mi, &sec, ampm, &n);
    if (got == 7 && static_cast<std::size_t>(n) == text.size()) {
        const std::string m{static_cast<char>(std::toupper(ampm[0])), static_cast<char>(std::toupper(ampm[1]))};
        if ((m != "AM" && m != "PM") || h < 1 || h > 12) return std::nullopt;
        h = h % 12 + (m == "PM" ? 12 : 0);
        return Make(y, mo, d, h, mi, sec);
    }
    n = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%lf%n", &mo, &d, &y, &h, &mi, &sec, &n) == 6 &&
        static_cast<std::size_t>(n) == text.size())
        return Make(y, mo, d, h, mi, sec);
    return std::nullopt;
}

void ServerTime::SetClockForTesting(std::function<TimePoint()> utcNow, std::function<double()> realSeconds) {
    S().utcNow = std::move(utcNow);
    S().realSeconds = std::move(realSeconds);
}

void ServerTime::ResetForTesting() { S() = State{}; }

}  // namespace RuvuveroderadUra
