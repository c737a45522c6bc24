#include "platform/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {
std::string Group(std::string_view digits, std::string_view sep) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out.push_back(digits[i]);
    }
    return out;
}

// Ignores signs and points, so "-0.00" counts as zero.
bool AllZero(std::string_view s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}
}  // namespace

std::string NumberFormat::Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The limit also bounds the text: the largest double has 309 integer digits, which with 15
    // decimals, sign and point fits the buffer.
    decimals = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // A small negative value can round to zero: -0.004 with two decimals prints "0.00", not
    // "-0.00".
    if (s[0] == '-' && AllZero(s)) s.erase(0, 1);
    return s;
}

std::string NumberFormat::Thousands(double value, int decimals, char separator) {
    std::string s = Fixed(value, decimals);
    if (!std::isfinite(value)) return s;
    bool neg = s[0] == '-';
    std::string_view body(s);
    if (neg) body.remove_prefix(1);
    std::size_t dot = body.find('.');
    std::string out = neg ? "-" : "";
    out += Group(body.substr(0, dot), std::string_view(&separator, 1));
    if (dot != std::string_view::npos) out += body.substr(dot);
    return out;
}

std::string NumberFormat::Thousands(std::int64_t value, char separator) {
    return Thousands(value, std::string_view(&separator, 1));
}

std::string NumberFormat::Thousands(std::int64_t value, std::string_view separator) {
    std::string digits;
    // Magnitude through unsigned so the smallest int64 has a positive form.
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    digits = std::to_string(mag);
    return (value < 0 ? "-" : "") + Group(digits, separator);
}

std::string NumberFormat::ZeroPadded(std::int64_t value, int width) {
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    if (width > 64) width = 64;
    // The width counts digits without the sign: -5 at width 3 gives "-005". Longer numbers are
    // kept whole. Comparing as int makes a negative width pad nothing.
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return (value < 0 ? "-" : "") + digits;
}

std::string NumberFormat::Pattern(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return NonFinite(value);
    const std::size_t dot = pattern.find('.');
    std::string_view intPart = pattern.substr(0, dot);
    std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    const bool group = intPart.find(',') != std::string_view::npos;
    int minInt = 0, maxFrac = 0, minFrac = 0;
    for (char c : intPart) minInt += c == '0';
    for (char c : fracPart) {
        if (c == '0') { ++maxFrac; minFrac = maxFrac; }
        else if (c == '#') ++maxFrac;
    }
    // Away from zero at the last kept digit; the nudge absorbs binary error in x.5.
    const double scale = std::pow(10.0, maxFrac);
    double mag = std::fabs(value) * scale;
    double rounded = std::floor(mag + 0.5 + mag * 1e-15);
    const bool neg = value < 0 && rounded > 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", rounded);
    std::string digits = buf;
    if (static_cast<int>(digits.size()) <= maxFrac) digits.insert(0, static_cast<std::size_t>(maxFrac) - digits.size() + 1, '0');
    std::string ip = digits.substr(0, digits.size() - static_cast<std::size_t>(maxFrac));
    std::string fp = digits.substr(digits.size() - static_cast<std::size_t>(maxFrac));
    while (static_cast<int>(fp.size()) > minFrac && fp.back() == '0') fp.pop_back();
    // Leading zeros beyond the pattern's '0's go; "#" alone prints nothing for 0.
    std::size_t firstNonZero = ip.find_first_not_of('0');
    ip = firstNonZero == std::string::npos ? std::string() : ip.substr(firstNonZero);
    if (static_cast<int>(ip.size()) < minInt) ip.insert(0, static_cast<std::size_t>(minInt) - ip.size(), '0');
    if (group) ip = Group(ip, ",");
    std::string out = neg ? "-" : "";
    out += ip;
    if (!fp.empty()) out += "." + fp;
    return out;
}

// Has its own float overload because widening would expose binary digits: 0.1f prints "0.1", but
// as a double it would print "0.10000000149011612".
std::string NumberFormat::Shortest(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so the length comes from the returned pointer.
    return std::string(buf, r.ptr);
}

std::string NumberFormat::Shortest(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

int NumberFormat::RoundHalfEven(double value) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    double r = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
    // Clamps before the cast, infinities included. Inside the range 2.5 gives 2 and 3.5 gives 4.
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

bool NumberFormat::TryToInt(double value, int& out) {
    if (!std::isfinite(value)) return false;
    // Dropping the fraction before the range test lets 2147483647.9 through as 2147483647. On
    // failure out is left alone.
    double t = std::trunc(value);
    if (t > 2147483647.0 || t < -2147483648.0) return false;
    out = static_cast<int>(t);
    return true;
}

std::string NumberFormat::ReplaceDigitRuns(std::string_view text, std::string_view replacement) {
    std::string out;
    bool inRun = false;
    for (char c : text) {
        bool digit = c >= '0' && c <= '9';
        // Only the first digit of a run writes the replacement: "Level 12, 3 stars" with "#" gives
        // "Level #, # stars". UTF-8 multibyte characters contain no ASCII digit bytes and pass
        // through whole.
        if (digit && !inRun) out += replacement;
        if (!digit) out.push_back(c);
        inRun = digit;
    }
    return out;
}

}  // namespace platform
