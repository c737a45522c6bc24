#pragma once
// A UTC date and time in 100 ns ticks since 0001-01-01, with a culture-independent
// text form that reads back exactly: "2024-03-05T14:07:09.1234567Z".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class DateTime {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    DateTime() = default;
    explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    // Out-of-range parts (month 13, day 31 of April) give the minimum value with an error.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    static DateTime FromUnixSeconds(double seconds);
    // The device clock, replaceable for tests (an empty function restores it).
    static DateTime UtcNow();
    static void SetClockOverride(std::function<DateTime()> clock);

    std::int64_t Ticks() const { return ticks_; }
    double ToUnixSeconds() const;
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / (3600 * kTicksPerSecond) % 24); }
    int Minute() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
    int Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }

    DateTime AddSeconds(double s) const;
    double SecondsSince(DateTime earlier) const {
        return static_cast<double>(ticks_ - earlier.ticks_) / kTicksPerSecond;
    }

    // The round-trip text above.
    std::string ToRoundTripString() const;
    // Reads the round-trip form (fraction, 'Z' and an offset optional), the
    // "yyyy-MM-dd HH:mm:ss" form, and the legacy "MM/dd/yyyy HH:mm:ss" one
    // (time optional). False, leaving out alone, for anything else.
    static bool TryParse(std::string_view text, DateTime& out);

    auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t ticks_ = 0;
};

}  // namespace platform
