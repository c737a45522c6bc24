// The checked field reader content files go through: each bad field gives one
// error naming the file and the field's path; a good one is stored.
#include <gtest/gtest.h>

#include <functional>

#include "platform/storage/JsonFields.h"

using platform::JsonFieldReader;
using platform::JsonValue;

// Reads one nested float per case and checks either the stored value or the exact error. Bounds
// are inclusive, so 0.001 passes with a minimum of 0.001. The value 1e39 does not fit a float and
// is reported as not a number, before its range matters.
TEST(JsonFieldReader, FloatsKeepTheirBoundsAndNameTheField) {
    struct Case {
        const char* json;
        // The float type's lowest or highest value stands for an open side, and the message then
        // names only the other bound: "at least 0" rather than "between".
        float min, max;
        bool required;
        const char* error;  // null: read, into `want`
        // An absent optional field expects -1, the value `out` starts with. Cases with an error
        // ignore this member.
        float want;
    } cases[] = {
        {R"({"a": {"x": 0.001}})", 0.001f, 1.0f, false, nullptr, 0.001f},  // a bound written as is
        {R"({"a": {"x": 2}})", 0.0f, 5.0f, false, nullptr, 2.0f},
        {R"({"a": {}})", 0.0f, 5.0f, false, nullptr, -1.0f},  // absent: kept
        {R"({"a": {}})", 0.0f, 5.0f, true, "f.json: field \"a.x\" is missing", 0},
        {R"({"a": {"x": "3"}})", 0.0f, 5.0f, false, "f.json: field \"a.x\" must be a number", 0},
        {R"({"a": {"x": 1e39}})", 0.0f, 3.0e38f, false, "f.json: field \"a.x\" must be a number", 0},
        {R"({"a": {"x": 6}})", 0.0f, 5.0f, false, "f.json: field \"a.x\" must be between 0 and 5", 0},
        {R"({"a": {"x": -1}})", 0.0f, std::numeric_limits<float>::max(), false,
         "f.json: field \"a.x\" must be at least 0", 0},
        {R"({"a": {"x": 9}})", std::numeric_limits<float>::lowest(), 5.0f, false,
         "f.json: field \"a.x\" must be at most 5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = JsonValue::Parse(c.json);
        ASSERT_TRUE(json);
        JsonFieldReader r("f.json");
        // Starts at a value that no accepted field in the table holds, so a field left alone can
        // be told from one that was read.
        float out = -1.0f;
        const JsonValue* a = r.Object(*json, "a", true);
        ASSERT_NE(a, nullptr);
        // `a` is already the inner object, yet the path is "a.x": the last part finds the field
        // and the whole path goes into the error.
        r.Float(*a, "a.x", out, c.required, c.min, c.max);
        if (!c.error) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(r.Ok()) << r.Errors().front();
            EXPECT_EQ(out, c.want);
        } else {
            // Stops here on a wrong count, because the next line indexes the list.
            ASSERT_EQ(r.Errors().size(), 1u);
            EXPECT_EQ(r.Errors()[0], c.error);
            EXPECT_EQ(out, -1.0f);
        }
    }
}

// Runs the integer, vector, list and curve readers over good and bad input. List errors name the
// entry, as in "g[1]" for the 0 in [3, 0], whose lower bound is exclusive. Integer bounds are
// inclusive: 3 passes for 1 to 3.
TEST(JsonFieldReader, OtherKindsRejectTheWrongShape) {
    using Read = std::function<void(JsonFieldReader&, const JsonValue&)>;
    // These targets live outside the loop and the lambdas capture them by reference, so values
    // from accepted cases last until the checks at the end.
    std::vector<float> floats;
    platform::Vector3 v;
    platform::AnimationCurve curve;
    int i = 0;
    struct Case {
        const char* json;
        Read read;
        const char* error;  // null: no error
    } cases[] = {
        {R"({"n": 3})", [&](auto& r, auto& j) { r.Int(j, "n", i, false, 1, 3); }, nullptr},
        {R"({"n": 0})", [&](auto& r, auto& j) { r.Int(j, "n", i, false, 1, 3); }, "field \"n\" must be between 1 and 3"},
        {R"({"n": 1.5})", [&](auto& r, auto& j) { r.Int(j, "n", i); }, "field \"n\" must be a whole number"},
        {R"({"v": [1, 2, 3]})", [&](auto& r, auto& j) { r.Vector(j, "v", v); }, nullptr},
        {R"({"v": [1, 2]})", [&](auto& r, auto& j) { r.Vector(j, "v", v); }, "field \"v\" must be an array of three numbers"},
        {R"({"g": [3, 1.5]})", [&](auto& r, auto& j) { r.Floats(j, "g", floats, true, 0.0f); }, nullptr},
        {R"({"g": []})", [&](auto& r, auto& j) { r.Floats(j, "g", floats, true, 0.0f); },
         "field \"g\" must be a non-empty array of numbers"},
        {R"({"g": [3, 0]})", [&](auto& r, auto& j) { r.Floats(j, "g", floats, true, 0.0f); },
         "field \"g[1]\" must be a number above 0"},
        {R"({"c": [[0, 1], [1, 0, 0, 0]]})", [&](auto& r, auto& j) { r.Curve(j, "c", curve, true); }, nullptr},
        {R"({"c": [[0, 1], [0, 0]]})", [&](auto& r, auto& j) { r.Curve(j, "c", curve, true); },
         "field \"c[1]\" time must be greater than the previous key's"},
        {R"({"c": [[0, 1, 2]]})", [&](auto& r, auto& j) { r.Curve(j, "c", curve, true); },
         "field \"c[0]\" must be [time, value] or [time, value, inTangent, outTangent]"},
        {R"({})", [&](auto& r, auto& j) { r.Curve(j, "c", curve, true); }, "field \"c\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = JsonValue::Parse(c.json);
        ASSERT_TRUE(json);
        JsonFieldReader r("f.json");
        c.read(r, *json);
        if (!c.error) {
            EXPECT_TRUE(r.Ok()) << r.Errors().front();
        } else {
            ASSERT_EQ(r.Errors().size(), 1u);
            // The table leaves out the file name, which the reader puts in front of each message.
            EXPECT_EQ(r.Errors()[0], std::string("f.json: ") + c.error);
        }
    }
    // In the table the good input for each target comes before the bad ones, so these checks also
    // show that a rejected field leaves the earlier value alone. Keep that order when adding
    // cases.
    EXPECT_EQ(v, platform::Vector3(1, 2, 3));
    EXPECT_EQ(floats, (std::vector<float>{3.0f, 1.5f}));
    // The accepted curve has its first key at time 0 with value 1.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
}

// Numbers that parse but no content means: refused with the field named, so
// they never reach the physics as infinity, a denormal or a wrapped int.
TEST(JsonFieldReader, ImplausibleNumbersAreRefused) {
    struct Case {
        const char* json;
        const char* error;  // null: read
    } cases[] = {
        {R"({"x": 1e39})", "field \"x\" must be a number"},  // past the float range
        {R"({"x": 1e30})", "field \"x\" must be between"},  // no bound given: still refused
        {R"({"x": -3e38})", "field \"x\" must be between"},
        {R"({"x": 1e-320})", "field \"x\" must be 0 or a number of normal size"},
        {R"({"x": 0})", nullptr},
        {R"({"x": 123456.5})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = JsonValue::Parse(c.json);
        ASSERT_TRUE(json);
        JsonFieldReader r("f.json");
        float out = -1.0f;
        r.Float(*json, "x", out);
        if (!c.error) {
            EXPECT_TRUE(r.Ok());
        } else {
            ASSERT_EQ(r.Errors().size(), 1u);
            EXPECT_EQ(r.Errors()[0].rfind(std::string("f.json: ") + c.error, 0), 0u) << r.Errors()[0];
            EXPECT_EQ(out, -1.0f);
        }
    }
    platform::Vector3 v;
    JsonFieldReader r("f.json");
    r.Vector(*JsonValue::Parse(R"({"v": [0, 1e39, 0]})"), "v", v);
    EXPECT_FALSE(r.Ok());
    std::vector<float> g;
    r.Floats(*JsonValue::Parse(R"({"g": [1, 1e30]})"), "g", g, true, 0.0f);
    EXPECT_EQ(r.Errors().size(), 2u);
    EXPECT_TRUE(g.empty());
    const JsonValue empty = *JsonValue::Parse(R"({"pieces": []})");
    EXPECT_EQ(r.NonEmptyArray(empty, "pieces", true), nullptr);
    EXPECT_EQ(r.Errors().back(), "f.json: field \"pieces\" must not be empty");
}
