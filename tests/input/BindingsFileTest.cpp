// A damaged or hand-edited input.json is refused with the file and field
// named; it never throws or takes a number the bindings cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

using platform::InputSystem;
using platform::LogCapture;
using platform::LogLevel;

TEST(BindingsFile, BadFieldsAreRefusedNotThrown) {
    struct Case {
        std::string json;
        const char* error;  // part of the one error logged
    } cases[] = {
        {R"({"axes": [{"name": "Horizontal", "invert": 1}]})", "axes[0] (Horizontal).invert must be true or false"},
        {R"({"axes": [{"name": "Horizontal", "snap": "yes"}]})", "axes[0] (Horizontal).snap must be true or false"},
        {R"({"axes": [{"name": "Horizontal", "source": 3}]})", "axes[0] (Horizontal).source must be text"},
        {R"({"axes": [{"name": "Horizontal", "gravity": 1e39}]})", "axes[0] (Horizontal).gravity must be a number"},
        {R"({"axes": [{"name": "Horizontal", "axis": 1e30}]})", "axes[0] (Horizontal).axis must be a number"},
        {std::string(40000, '[') + std::string(40000, ']'), "input.json: nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 80));
        InputSystem input;
        LogCapture log;
        bool loaded = true;
        EXPECT_NO_THROW(loaded = input.LoadBindingsFromString(c.json, "input.json"));
        EXPECT_FALSE(loaded);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.Entries().back().message.find(c.error), std::string::npos) << log.Entries().back().message;
    }
}

TEST(BindingsFile, WellFormedFlagsStillLoad) {
    InputSystem input;
    LogCapture log;
    EXPECT_TRUE(input.LoadBindingsFromString(
        R"({"axes": [{"name": "Horizontal", "positive": "d", "negative": "a", "invert": true, "snap": false,
                      "gravity": 3, "sensitivity": 3}]})",
        "input.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
