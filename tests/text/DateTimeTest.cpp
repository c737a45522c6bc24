/*
 * Checks DateTime through its text form, its calendar parts, Unix seconds and its replaceable
 * clock. Many expectations compare ToRoundTripString output, so the first test, which shows that
 * text and ticks match exactly both ways, supports the others.
 */
#include <gtest/gtest.h>

#include "platform/text/DateTime.h"

using namespace platform;

namespace {

TEST(DateTime, RoundTripTextReadsBackExactly) {
    // Comparison is on the exact value, so an uneven count such as the added 1234 ticks shows up
    // any digit lost in the text.
    for (std::int64_t ticks : {std::int64_t{0}, DateTime::FromParts(2024, 2, 29, 23, 59, 59, 999).Ticks() + 1234,
                               DateTime::FromParts(1999, 12, 31).Ticks(), DateTime::FromParts(9999, 12, 31, 23, 59, 59).Ticks()}) {
        DateTime d(ticks);
        std::string text = d.ToRoundTripString();
        DateTime back;
        ASSERT_TRUE(DateTime::TryParse(text, back)) << text;
        EXPECT_EQ(back, d) << text;
    }
    EXPECT_EQ(DateTime::FromParts(2024, 3, 5, 14, 7, 9, 123).ToRoundTripString(), "2024-03-05T14:07:09.1230000Z");
}

TEST(DateTime, PartsAndUnixTime) {
    DateTime d = DateTime::FromUnixSeconds(0);
    EXPECT_EQ(d.ToRoundTripString(), "1970-01-01T00:00:00.0000000Z");
    // 2000 divides by 400 and so is a leap year; one day (86400 s) after 29 February is therefore
    // 1 March.
    DateTime leap = DateTime::FromParts(2000, 2, 29, 6, 30, 15);
    EXPECT_EQ(leap.Year(), 2000);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.Hour(), 6);
    EXPECT_EQ(leap.Minute(), 30);
    EXPECT_EQ(leap.Second(), 15);
    EXPECT_DOUBLE_EQ(leap.AddSeconds(86400).SecondsSince(leap), 86400.0);
    EXPECT_EQ(leap.AddSeconds(86400).Day(), 1);
    EXPECT_DOUBLE_EQ(DateTime::FromUnixSeconds(1700000000).ToUnixSeconds(), 1700000000.0);
}

TEST(DateTime, ParsesOtherFormsAndRefusesJunk) {
    struct Case { const char* text; const char* expected; };
    // An offset is taken off to reach UTC: 16:07:09+02:00 becomes 14:07:09Z. Text without a zone
    // is read as UTC, and a date alone means midnight.
    const Case ok[] = {
        {"2024-03-05T14:07:09Z", "2024-03-05T14:07:09.0000000Z"},
        {"2024-03-05T14:07:09.5", "2024-03-05T14:07:09.5000000Z"},
        {"2024-03-05T16:07:09+02:00", "2024-03-05T14:07:09.0000000Z"},
        {"2024-03-05 14:07:09", "2024-03-05T14:07:09.0000000Z"},
        {"2024-03-05", "2024-03-05T00:00:00.0000000Z"},
        {"03/05/2024 14:07:09", "2024-03-05T14:07:09.0000000Z"},  // legacy month/day/year
        {"3/5/2024 4:07:09", "2024-03-05T04:07:09.0000000Z"},
        {"3/5/2024", "2024-03-05T00:00:00.0000000Z"},
    };
    for (const auto& c : ok) {
        DateTime d;
        ASSERT_TRUE(DateTime::TryParse(c.text, d)) << c.text;
        EXPECT_EQ(d.ToRoundTripString(), c.expected) << c.text;
    }
    for (const char* bad : {"", "yesterday", "2023-02-29", "13/01/2024", "2024-03-05T25:00:00", "2024-03-05T10:00:00Zjunk"}) {
        // The 77 is a marker: a refused parse must leave the caller's value as it was.
        DateTime d(77);
        EXPECT_FALSE(DateTime::TryParse(bad, d)) << bad;
        EXPECT_EQ(d.Ticks(), 77);
    }
}

TEST(DateTime, ClockCanBeReplaced) {
    DateTime fixed = DateTime::FromParts(2030, 1, 1);
    // The override is static state, so it has to be cleared with nullptr again or later tests
    // would go on reading 2030.
    DateTime::SetClockOverride([fixed] { return fixed; });
    EXPECT_EQ(DateTime::UtcNow(), fixed);
    DateTime::SetClockOverride(nullptr);
    EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}

}  // namespace
