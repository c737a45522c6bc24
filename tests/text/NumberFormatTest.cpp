#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/text/NumberFormat.h"

using namespace platform;

namespace {

TEST(NumberFormat, FixedDecimals) {
    struct Case { double v; int d; const char* expected; };
    // -7.25 is exact in binary and so a true tie, which goes to the even digit: "-7.2". A result
    // that rounds to zero loses its minus sign, as -0.04 does.
    const Case cases[] = {
        {2.5, 1, "2.5"},  {2.46, 1, "2.5"}, {-0.04, 1, "0.0"}, {1234.5678, 2, "1234.57"},
        {3.0, 0, "3"},    {0.125, 2, "0.12"} /* binary 0.125 exactly: ties to even */, {-7.25, 1, "-7.2"},
        {1e20, 1, "100000000000000000000.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::Fixed(c.v, c.d), c.expected) << c.v;
    EXPECT_EQ(NumberFormat::Fixed(std::nan(""), 1), "NaN");
}

TEST(NumberFormat, ThousandsSeparators) {
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{1250}), "1,250");
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{999}), "999");
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{-1234567}), "-1,234,567");
    EXPECT_EQ(NumberFormat::Thousands(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(NumberFormat::Thousands(1234567.891, 2), "1,234,567.89");
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{1500000}, ' '), "1 500 000");
    // A separator of several bytes (UTF-8 no-break spaces) goes in whole.
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{1500000}, "\u00A0"), "1\u00A0500\u00A0000");
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{-12500}, "\u202F"), "-12\u202F500");
    EXPECT_EQ(NumberFormat::Thousands(std::int64_t{500}, "\u00A0"), "500");
}

TEST(NumberFormat, ZeroPadded) {
    EXPECT_EQ(NumberFormat::ZeroPadded(5, 2), "05");
    EXPECT_EQ(NumberFormat::ZeroPadded(123, 2), "123");
    // The width counts digits and leaves out the sign: -5 at width 3 is "-005".
    EXPECT_EQ(NumberFormat::ZeroPadded(-5, 3), "-005");
    EXPECT_EQ(NumberFormat::ZeroPadded(0, 0), "0");
}

TEST(NumberFormat, PatternsRoundHalvesAwayFromZero) {
    struct Case { double v; const char* pattern; const char* expected; };
    // Here 0.25 gives "0.3", where ties to even would give "0.2". A "0" in the pattern forces a
    // digit and a "#" shows one only if needed, so 2 with "0.##" drops the point too and 0 with
    // "#" is empty.
    const Case cases[] = {
        {0.5, "0", "1"},     {1.5, "0", "2"},        {2.5, "0", "3"},      {-2.5, "0", "-3"},
        {33.333, "0", "33"}, {7, "00", "07"},        {7, "000", "007"},    {1234, "00", "1234"},
        {0.25, "0.0", "0.3"}, {1.05, "0.0", "1.1"},  {-0.4, "0", "0"},     {1234567, "#,0", "1,234,567"},
        {2.5, "0.##", "2.5"}, {2, "0.##", "2"},      {0, "#", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::Pattern(c.v, c.pattern), c.expected) << c.v << " " << c.pattern;
}

TEST(NumberFormat, ShortestFloatTextRoundTrips) {
    EXPECT_EQ(NumberFormat::Shortest(0.1f), "0.1");
    EXPECT_EQ(NumberFormat::Shortest(2.5f), "2.5");
    EXPECT_EQ(NumberFormat::Shortest(100.0f), "100");
    for (float v : {0.1f, 1.0f / 3.0f, 123456.789f, -7.0e-8f, 3.4e38f}) {
        std::string s = NumberFormat::Shortest(v);
        // Exact equality is intended: the short text must still identify the same float, even for
        // 1/3, which has no finite decimal form.
        EXPECT_EQ(std::stof(s), v) << s;
    }
}

TEST(NumberFormat, RoundHalfEvenAndCheckedConversion) {
    struct Case { double v; int expected; };
    // Values beyond the int range clamp to its ends. The lower end is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.51, 3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::RoundHalfEven(c.v), c.expected) << c.v;
    EXPECT_EQ(NumberFormat::RoundHalfEven(std::nan("")), 0);
    // The 42 must survive all three refusals; the later success truncates toward zero, so -7.9
    // gives -7 and not -8.
    int out = 42;
    EXPECT_FALSE(NumberFormat::TryToInt(std::nan(""), out));
    EXPECT_FALSE(NumberFormat::TryToInt(3e9, out));
    EXPECT_FALSE(NumberFormat::TryToInt(INFINITY, out));
    EXPECT_EQ(out, 42);
    EXPECT_TRUE(NumberFormat::TryToInt(-7.9, out));
    EXPECT_EQ(out, -7);
}

TEST(NumberFormat, ReplacesEveryDigitRun) {
    EXPECT_EQ(NumberFormat::ReplaceDigitRuns("You need 20 more coins", "1,250"), "You need 1,250 more coins");
    EXPECT_EQ(NumberFormat::ReplaceDigitRuns("Нужно ещё 20 монет", "5"), "Нужно ещё 5 монет");
    // A run is replaced as a whole, so "10" yields one x, not two.
    EXPECT_EQ(NumberFormat::ReplaceDigitRuns("1 of 10", "x"), "x of x");
    EXPECT_EQ(NumberFormat::ReplaceDigitRuns("none", "x"), "none");
}

}  // namespace
