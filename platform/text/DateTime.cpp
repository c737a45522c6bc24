/*
 * Converts between calendar fields, Unix seconds, text and one count of 100 ns ticks since
 * 0001-01-01. Going in, parts are range-checked by Valid, turned into whole days by DaysFromCivil
 * and joined with the time of day in Compose. Going out, ticks are divided into days and
 * CivilFromDays recovers year, month and day. TryParse walks the text with a Reader and assigns
 * its result only after the whole text has matched. The one piece of shared state is the clock
 * override, which UtcNow consults before the system clock.
 */
#include "platform/text/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace platform {

namespace {
// Empty until SetClockOverride stores a function; an empty one tests false, which sends UtcNow
// back to the system clock.
std::function<DateTime()>& Override() {
    static std::function<DateTime()> f;
    return f;
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month indexes the table directly, so it must already be 1 to 12.
int DaysInMonth(int y, int m) {
    static constexpr int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : d[m - 1];
}
// Days from 0001-01-01 to the date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Counts the full years before y, with their leap days, then the full months, then the days.
    // For 2024-03-05: 738395 + 505 - 20 + 5 for 2023 years, 60 for January and February, 4 for the
    // day, giving 738949.
    std::int64_t yy = y - 1;
    std::int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
    return days + d - 1;
}
// The inverse of DaysFromCivil, for day counts from 0 up.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    // 400-year cycles of 146097 days, then centuries, 4-year groups and years.
    std::int64_t n400 = days / 146097;
    days %= 146097;
    std::int64_t n100 = days / 36524;
    // The last day of a 400-year cycle divides to a fifth century: 146096 / 36524 is 4. Holding it
    // at 3 keeps that day as December 31 of year 400 instead of starting a new century.
    if (n100 == 4) n100 = 3;
    days -= n100 * 36524;
    std::int64_t n4 = days / 1461;
    days %= 1461;
    std::int64_t n1 = days / 365;
    // The same correction for the 366th day of a leap year, where 1460 / 365 is 4.
    if (n1 == 4) n1 = 3;
    days -= n1 * 365;
    y = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    m = 1;
    while (days >= DaysInMonth(y, m)) days -= DaysInMonth(y, m++);
    d = static_cast<int>(days) + 1;
}
// 719162 days from 0001-01-01 to 1970-01-01, times kTicksPerDay.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

// A small cursor over the text.
struct Reader {
    std::string_view s;
    std::size_t i = 0;
    // Needs exactly count digits. On failure the cursor stays after the digits already read, so
    // callers give up rather than try another form.
    bool Digits(int count, int& out) {
        out = 0;
        for (int k = 0; k < count; ++k) {
            if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i++] - '0');
        }
        return true;
    }
    // 1 or 2 digits (the legacy form does not pad).
    bool Short(int& out) {
        if (!Digits(1, out)) return false;
        if (i < s.size() && s[i] >= '0' && s[i] <= '9') out = out * 10 + (s[i++] - '0');
        return true;
    }
    // Moves only on a match, so it can also probe for optional parts.
    bool Lit(char c) {
        if (i < s.size() && s[i] == c) { ++i; return true; }
        return false;
    }
    bool End() const { return i == s.size(); }
};

bool Valid(int y, int mo, int d, int h, int mi, int sec) {
    // The month test must come before DaysInMonth, which would otherwise index outside its table.
    return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60 && sec >= 0 && sec < 60;
}

std::int64_t Compose(int y, int mo, int d, int h, int mi, int sec) {
    return DaysFromCivil(y, mo, d) * DateTime::kTicksPerDay +
           (static_cast<std::int64_t>(h) * 3600 + mi * 60 + sec) * DateTime::kTicksPerSecond;
}
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (!Valid(year, month, day, hour, minute, second) || millisecond < 0 || millisecond > 999) {
        Log::Error(Format("DateTime: {0}-{1}-{2} {3}:{4}:{5} is not a valid date", year, month, day, hour, minute,
                          second));
        return DateTime();
    }
    return DateTime(Compose(year, month, day, hour, minute, second) + millisecond * 10'000LL);
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    // NaN and infinities have no tick value, so they give the Unix epoch.
    if (!std::isfinite(seconds)) return DateTime(kUnixEpochTicks);
    return DateTime(kUnixEpochTicks + static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)));
}

DateTime DateTime::UtcNow() {
    if (Override()) return Override()();
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // Drops anything finer than one tick.
    auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    return DateTime(kUnixEpochTicks + ticks.count());
}

void DateTime::SetClockOverride(std::function<DateTime()> clock) { Override() = std::move(clock); }

double DateTime::ToUnixSeconds() const {
    // The subtraction is done in integers, but a double near 1.7 billion seconds moves in steps of
    // over two ticks. Ticks() and the round-trip text are exact; this value may not be.
    return static_cast<double>(ticks_ - kUnixEpochTicks) / kTicksPerSecond;
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return d;
}

DateTime DateTime::AddSeconds(double s) const {
    if (!std::isfinite(s)) return *this;
    // Only the offset passes through a double, so adding to a large tick count does not round the
    // count itself.
    return DateTime(ticks_ + static_cast<std::int64_t>(std::llround(s * kTicksPerSecond)));
}

std::string DateTime::ToRoundTripString() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    char buf[48];
    // Seven padded digits match the ten million ticks in a second: 5 ticks print as .0000005.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", y, m, d, Hour(), Minute(), Second(),
                  static_cast<long long>(ticks_ % kTicksPerSecond));
    return buf;
}

bool DateTime::TryParse(std::string_view text, DateTime& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    Reader r{text};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    std::int64_t frac = 0;
    // A dash after four characters selects the ISO-like form. The length test comes first so that
    // text[4] exists.
    if (text.size() >= 10 && text[4] == '-') {
        if (!r.Digits(4, y) || !r.Lit('-') || !r.Digits(2, mo) || !r.Lit('-') || !r.Digits(2, d)) return false;
        if (!r.End()) {
            if (!r.Lit('T') && !r.Lit(' ')) return false;
            if (!r.Digits(2, h) || !r.Lit(':') || !r.Digits(2, mi) || !r.Lit(':') || !r.Digits(2, sec)) return false;
            if (r.Lit('.')) {
                int digits = 0, dig = 0;
                while (r.i < text.size() && text[r.i] >= '0' && text[r.i] <= '9') {
                    r.Digits(1, dig);
                    // Digits past the seventh are read but dropped, so a longer fraction is cut,
                    // not rounded.
                    if (digits < 7) frac = frac * 10 + dig;
                    ++digits;
                }
                if (digits == 0) return false;
                // Scales a short fraction to ticks: ".5" becomes 5, then 5000000.
                for (int k = digits; k < 7; ++k) frac *= 10;
            }
        }
        std::int64_t offsetTicks = 0;
        if (r.Lit('Z')) {
        } else if (r.i < text.size() && (text[r.i] == '+' || text[r.i] == '-')) {
            int sign = text[r.i++] == '-' ? -1 : 1, oh = 0, om = 0;
            if (!r.Digits(2, oh) || !r.Lit(':') || !r.Digits(2, om)) return false;
            // Local time ahead of UTC has a positive offset, which is subtracted below:
            // 14:07+03:00 is stored as 11:07.
            offsetTicks = sign * (oh * 3600LL + om * 60LL) * kTicksPerSecond;
        }
        if (!r.End() || !Valid(y, mo, d, h, mi, sec)) return false;
        out = DateTime(Compose(y, mo, d, h, mi, sec) + frac - offsetTicks);
        return true;
    }
    // Legacy: MM/dd/yyyy HH:mm:ss
    if (!r.Short(mo) || !r.Lit('/') || !r.Short(d) || !r.Lit('/') || !r.Digits(4, y)) return false;
    if (r.Lit(' ')) {
        if (!r.Short(h) || !r.Lit(':') || !r.Digits(2, mi)) return false;
        // Seconds may be left out: "3/5/2024 9:05" is March 5 at 09:05:00.
        if (r.Lit(':') && !r.Digits(2, sec)) return false;
    }
    if (!r.End() || !Valid(y, mo, d, h, mi, sec)) return false;
    out = DateTime(Compose(y, mo, d, h, mi, sec));
    return true;
}

}  // namespace platform
