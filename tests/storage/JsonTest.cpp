#include "platform/storage/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::JsonValue;

TEST(Json, DumpIsCompactAndKeepsInsertionOrder) {
    JsonValue v;
    // A default-constructed value becomes an object on its first Set. Set and Push can be chained,
    // which lets the nested array be built in place.
    v.Set("zeta", 1).Set("alpha", "a").Set("mid", JsonValue::MakeArray().Push(true).Push(nullptr));
    v.Set("zeta", 2);  // replaced in place, not moved to the end
    EXPECT_EQ(v.Dump(), R"({"zeta":2,"alpha":"a","mid":[true,null]})");
    EXPECT_EQ(JsonValue::MakeObject().Dump(), "{}");
    EXPECT_EQ(JsonValue::MakeArray().Dump(), "[]");
}

TEST(Json, NumbersAndStrings) {
    // Pairs a value with its exact text. A whole double keeps its ".0" and so stays distinct from
    // an integer. NaN and infinity have no JSON form and become null, and a byte that is not valid
    // UTF-8 becomes U+FFFD.
    struct Case {
        JsonValue value;
        const char* text;
    };
    const Case cases[] = {
        {JsonValue(0.1f), "0.10000000149011612"},  // floats are widened, not re-rounded
        {JsonValue(0.1), "0.1"},
        {JsonValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {JsonValue(-7), "-7"},
        {JsonValue(1.0), "1.0"},
        {JsonValue(std::nan("")), "null"},
        {JsonValue(std::numeric_limits<double>::infinity()), "null"},
        {JsonValue("q\"b\\n\n\t\x01"), R"("q\"b\\n\n\t\u0001")"},
        {JsonValue("Привет €"), "\"Привет €\""},
        {JsonValue(std::string("bad \xff utf8")), "\"bad \xEF\xBF\xBD utf8\""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.Dump(), c.text);
}

TEST(Json, ParseKeepsOrderAndKinds) {
    auto v = JsonValue::Parse(R"({"b":1,"a":[2.5,"x",false,null],"big":18446744073709551615})");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->AsObject().size(), 3u);
    EXPECT_EQ(v->AsObject()[0].first, "b");
    EXPECT_TRUE(v->Find("b")->IsInt());
    const auto& a = v->Find("a")->AsArray();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].AsDouble(), 2.5);
    EXPECT_EQ(a[1].AsString(), "x");
    EXPECT_TRUE(a[2].IsBool());
    EXPECT_TRUE(a[3].IsNull());
    // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer, but must still parse as a
    // number.
    EXPECT_TRUE(v->Find("big")->IsNumber());
    EXPECT_EQ(v->Find("missing"), nullptr);
    // Equality covers the nested array and the large number as well, so neither may change on the
    // way through text.
    EXPECT_EQ(JsonValue::Parse(v->Dump()), v);
}

TEST(Json, MalformedTextGivesAReason) {
    // The last text starts with a complete object: Parse must use up the whole input, not stop at
    // the first value.
    for (const char* text : {"", "{", "{\"a\":}", "[1,]", "tru", "{\"a\":1} trailing"}) {
        std::string error;
        EXPECT_FALSE(JsonValue::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Json, CheckedReadsFallBackOnOtherKinds) {
    JsonValue s("text");
    EXPECT_EQ(s.AsInt(5), 5);
    EXPECT_EQ(s.AsDouble(1.5), 1.5);
    EXPECT_TRUE(s.AsArray().empty());
    EXPECT_EQ(s.Find("x"), nullptr);
    EXPECT_EQ(JsonValue(3).AsDouble(), 3.0);
    // 3.5 gives the fallback and is not cut to 3, while the integer 3 above widens to a double.
    EXPECT_EQ(JsonValue(3.5).AsInt(-1), -1);
}

TEST(Json, CopiesAreIndependent) {
    JsonValue a;
    a.Set("k", 1);
    JsonValue b = a;
    b.Set("k", 2);
    EXPECT_EQ(a.Dump(), R"({"k":1})");
    EXPECT_EQ(b.Dump(), R"({"k":2})");
}

// Deep nesting is refused before the tree is built: walking it would recurse
// once per level and overflow the stack.
TEST(Json, NestingPastTheLimitIsRefusedWithAReason) {
    const int limit = platform::JsonValue::kMaxDepth;
    struct Case {
        std::string text;
        bool parses;
    } cases[] = {
        {std::string(limit, '[') + std::string(limit, ']'), true},
        {std::string(limit + 1, '[') + std::string(limit + 1, ']'), false},
        {std::string(40000, '['), false},  // unclosed as well
        {"{\"a\":" + std::string(40000, '{'), false},
        // Brackets inside strings do not count.
        {"[\"" + std::string(40000, '[') + "\\\"\"]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        auto v = platform::JsonValue::Parse(c.text, &error);
        EXPECT_EQ(v.has_value(), c.parses) << error;
        if (!c.parses && c.text.size() > 1000) {
            EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
        }
    }
}
