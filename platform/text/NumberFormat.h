#pragma once
// Number texts independent of the process locale (always '.' for decimals).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct NumberFormat {
    // "F<n>": fixed decimals, correctly rounded; "-0.0" prints as "0.0".
    static std::string Fixed(double value, int decimals);
    // "N0": digits grouped by threes ("1,250"); decimals as Fixed.
    static std::string Thousands(double value, int decimals = 0, char separator = ',');
    static std::string Thousands(std::int64_t value, char separator = ',');
    // With a separator of several bytes: a no-break space in UTF-8 ("1\u00A0500").
    static std::string Thousands(std::int64_t value, std::string_view separator);
    // "D<n>": at least `width` digits, zero-padded; the sign stays in front ("-05").
    static std::string ZeroPadded(std::int64_t value, int width);
    // Custom patterns of '0' and '#' with optional ',' grouping and one '.':
    // "0", "00", "000", "0.0", "#,0". Halves round away from zero.
    static std::string Pattern(double value, std::string_view pattern);
    // The shortest text that reads back as the same float ("0.1", "2.5", "1e+20").
    static std::string Shortest(float value);
    static std::string Shortest(double value);
    // Halves to even; NaN gives 0 and out-of-range values the int limits.
    static int RoundHalfEven(double value);
    // False for NaN, infinities and values outside int; else truncates toward zero.
    static bool TryToInt(double value, int& out);
    // Every run of ASCII digits in `text` becomes `replacement`:
    // ("You need 20 more coins", "1,250") -> "You need 1,250 more coins".
    static std::string ReplaceDigitRuns(std::string_view text, std::string_view replacement);
};

}  // namespace platform
