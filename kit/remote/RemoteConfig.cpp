#include "kit/remote/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "platform/core/Log.h"

namespace RuvuveroderadUra::Remote {

namespace {

struct State {
    // Raw flags in the order they arrived, plus an index for lookups.
    std::vector<std::pair<std::string, std::string>> flags;
    std::map<std::string, size_t, std::less<>> index;
    std::map<std::string, int, std::less<>> cachedIntValues;
    std::map<std::string, std::string, std::less<>> cachedStringValues;
    std::map<std::string, float, std::less<>> cachedFloatValues;
    // Keys already reported missing: read every frame, they are told once a run.
    std::set<std::string, std::less<>> reportedMissing;
    bool isLoaded = false;
};

State& S() {
    static State s;
    return s;
}

const std::string* RawFlag(std::string_view key) {
    auto& s = S();
    auto it = s.index.find(key);
    if (it == s.index.end()) {
        if (s.reportedMissing.emplace(key).second) platform::Log::Warning("Flag not found, key: " + std::string(key));
        return nullptr;
    }
    return &s.flags[it->second].second;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
    return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal exponent of the leading significant digit of a well-formed
// unsigned number ("123e2" gives 4, "0.005" gives -3); 0 for zero.
long DecimalExponent(std::string_view body) {
    size_t i = 0;
    long intDigits = 0, leadingFractionZeros = 0;
    bool significant = false;
    for (; i < body.size() && IsDigit(body[i]); ++i) {
        if (body[i] != '0') significant = true;
        // Leading zeros are not counted: "00123" has three integer digits.
        if (significant) ++intDigits;
    }
    if (i < body.size() && body[i] == '.') {
        for (++i; i < body.size() && IsDigit(body[i]); ++i) {
            if (body[i] != '0') significant = true;
            if (!significant) ++leadingFractionZeros;
        }
    }
    if (!significant) return 0;
    long exponent = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
        // The cap keeps a very long exponent from overflowing; its exact size no longer matters by
        // then.
        for (; i < body.size() && IsDigit(body[i]); ++i) exponent = std::min(exponent * 10 + (body[i] - '0'), 100000L);
    }
    if (negative) exponent = -exponent;
    // With integer digits, "123e2" gives 2 + 3 - 1 = 4. Without them, "0.005e3" has two leading
    // fraction zeros and gives 3 - 3 = 0.
    return exponent + (intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1));
}

// Typed read shared by int and float: loaded check, cache, lookup, parse, cache.
template <typename T, typename Parse>
T TypedRead(std::map<std::string, T, std::less<>>& cache, std::string_view key, T defaultValue, Parse parse,
            const char* failure) {
    if (!S().isLoaded) return defaultValue;
    // A cached value wins over the raw flag, and SetFlag does not clear the caches. Flags should
    // be set before the first read: once "5" has been read as an integer, changing the flag to "7"
    // still gives 5 until the state is reset.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string* raw = RawFlag(key);
    if (!raw) return defaultValue;
    T value{};
    if (!parse(*raw, value)) {
        platform::Log::Warning(failure + std::string(key));
        return defaultValue;
    }
    // Only parsed values are cached. A missing or unreadable flag warns on each read and returns
    // that call's own default.
    cache.emplace(std::string(key), value);
    return value;
}

}  // namespace

namespace detail {

// `out` is written only on success, so a failed parse leaves the caller's variable as it was.
bool ParseInt(std::string_view text, int& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    long long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
        // The limit is one above the largest int so that "-2147483648" gets through; "2147483648"
        // passes here too but fails the range check below. Testing after each digit also keeps
        // `value` from overflowing on long input.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    text = Trim(text);
    std::string_view body = text;
    // std::from_chars does not accept a leading plus, so the sign is removed here and a minus is
    // applied again at the end.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    // Shape check: digits [. digits] [e [sign] digits], at least one mantissa digit.
    size_t i = 0, mantissaDigits = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i])) ++i, ++mantissaDigits;
    }
    // "5." and ".5" both pass, but "." alone does not.
    if (mantissaDigits == 0) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < body.size() && IsDigit(body[i])) ++i, ++expDigits;
        // Rejects "1e", which from_chars would read as 1, stopping before the "e".
        if (expDigits == 0) return false;
    }
    if (i != body.size()) return false;
    double value = 0.0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars reports the same error for both ends of the range and leaves `value` unchanged,
    // so the decimal exponent decides: "1e-400" becomes 0 and "1e400" fails.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small reads as zero, too large is rejected.
        if (DecimalExponent(body) >= 0) return false;
        value = 0.0;
    } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
        return false;
    }
    if (!text.empty() && text.front() == '-') value = -value;
    // The number was parsed as a double, so "1e39" gets this far and must be stopped before the
    // cast to float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace detail

bool RemoteConfig::IsLoaded() { return S().isLoaded; }

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = S();
    if (!s.isLoaded) return std::string(defaultValue);
    // Strings have their own cache, so one key can be read both as text and as a number.
    if (auto it = s.cachedStringValues.find(key); it != s.cachedStringValues.end()) return it->second;
    const std::string* raw = RawFlag(key);
    if (!raw) return std::string(defaultValue);
    s.cachedStringValues.emplace(std::string(key), *raw);
    return *raw;
}

int RemoteConfig::GetInt(std::string_view key, int defaultValue) {
    return TypedRead(S().cachedIntValues, key, defaultValue, detail::ParseInt, "Flag value is not an integer, key: ");
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) {
    return TypedRead(S().cachedFloatValues, key, defaultValue, detail::ParseFloat, "Flag value is not a float, key: ");
}

std::string RemoteConfig::GetRawFlags() {
    const auto& flags = S().flags;
    if (flags.empty()) return "Dictionary is empty.";
    std::string out;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (i) out += ",\n";
        out += flags[i].first + ": " + flags[i].second;
    }
    return out;
}

// Only opens the reads; flags set earlier are kept.
void RemoteConfig::Init() { S().isLoaded = true; }

void RemoteConfig::SetFlag(std::string key, std::string value) {
    auto& s = S();
    if (auto it = s.index.find(key); it != s.index.end()) {
        s.flags[it->second].second = std::move(value);
        return;
    }
    // The index entry comes first: it copies the key before the next line moves it, and the
    // current size is the position the new flag is about to take.
    s.index.emplace(key, s.flags.size());
    s.flags.emplace_back(std::move(key), std::move(value));
}

// Replaces the contents of the one State object, so flags, index, caches and the loaded mark are
// cleared together.
void RemoteConfig::ResetForTesting() { S() = State{}; }

}  // namespace RuvuveroderadUra::Remote
