/*
 * Checks that settings are read from JSON field by field, with errors that name the file and the
 * field, and that the singleton base keeps its first instance. The settings tests mostly parse
 * short literals and inspect the result, the ok flag and the captured log together. The singleton
 * test ticks a world because removals take effect there.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "vehicle/Settings.h"
#include "vehicle/Singleton.h"

using platform::JsonValue;
using platform::LogCapture;
using platform::LogLevel;
using Velk::MeasurementSystem;
using Velk::Settings;

namespace {
// A literal that does not parse fails the test but still goes on with an empty value.
Settings Parse(const char* text, bool& ok, LogCapture& log) {
    auto json = JsonValue::Parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    // Clearing here leaves just the messages of FromJson in the log for the caller to check.
    log.Clear();
    return Settings::FromJson(json.value_or(JsonValue{}), "content/Settings.json", &ok);
}
}  // namespace

TEST(Settings, ShippedAssetLoadsCleanly) {
    LogCapture log;
    // Reads the asset again inside the capture, so load errors are counted even if the settings
    // were loaded earlier.
    Velk::B::Reload();
    auto& g = Velk::B::GameSettings();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(g.EnumMeasurementSystem, MeasurementSystem::KM);
    EXPECT_EQ(static_cast<int>(g.LayerForAiDetection), 10);  // "AIDetection" in layers.json
    EXPECT_FALSE(g.AvailableVehicles.empty());
    EXPECT_FALSE(Velk::B::ResourcesSettings().DrovMainCamera.empty());
}

TEST(Settings, ReadsFieldsAndNamesTheBadOnes) {
    struct Case {
        const char* text;
        bool ok;
        const char* field;  // named in the error when not ok
    };
    // Each failing row holds one fault, so the reported field is unambiguous. Layer 32 is just
    // past the last valid one, 31, and a bad list element is reported with [] after the field
    // name.
    const Case cases[] = {
        {R"({"GameSettings":{"EnumMeasurementSystem":"Mile","LayerForAiDetection":3,"AvailableVehicles":["Van"]}})", true, ""},
        {R"({"GameSettings":{"EnumMeasurementSystem":"Furlong"}})", false, "GameSettings.EnumMeasurementSystem"},
        {R"({"GameSettings":{"LayerForAiDetection":"NoSuchLayer"}})", false, "GameSettings.LayerForAiDetection"},
        {R"({"GameSettings":{"LayerForAiDetection":32}})", false, "GameSettings.LayerForAiDetection"},
        {R"({"GameSettings":{"AvailableVehicles":"Van"}})", false, "GameSettings.AvailableVehicles"},
        {R"({"GameSettings":{"AvailableVehicles":["Van", 4]}})", false, "GameSettings.AvailableVehicles[]"},
        {R"({"ResourcesSettings":{"DrovMainCamera":7}})", false, "ResourcesSettings.DrovMainCamera"},
        {R"({"ResourcesSettings":[]})", false, "ResourcesSettings"},
        {R"([1, 2])", false, "JSON object"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        bool ok = true;
        Settings s = Parse(c.text, ok, log);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_TRUE(log.Contains("content/Settings.json", LogLevel::Error)) << c.text;
            EXPECT_TRUE(log.Contains(c.field, LogLevel::Error)) << c.text;
        }
    }
}

// The middle field is bad on purpose: it falls back to 0, while the fields before and after it
// keep their parsed values.
TEST(Settings, BadFieldKeepsTheOthers) {
    LogCapture log;
    bool ok = true;
    Settings s = Parse(R"({"GameSettings":{"EnumMeasurementSystem":"Mile","LayerForAiDetection":"?",
                         "AvailableVehicles":["Sport","Van"]}})", ok, log);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.GameSettings.EnumMeasurementSystem, MeasurementSystem::Mile);
    EXPECT_EQ(static_cast<int>(s.GameSettings.LayerForAiDetection), 0);
    EXPECT_EQ(s.GameSettings.AvailableVehicles, (std::vector<std::string>{"Sport", "Van"}));
}

namespace {
// Counts its callbacks, so the test can tell a duplicate that was never awakened from one that was
// awakened and then removed.
struct Director : Velk::Singleton<Director> {
    int awakened = 0;
    int updates = 0;
    void AwakeSingleton() override { ++awakened; }
    void Update() override { ++updates; }
};
}  // namespace

TEST(Singleton, FirstWinsAndDuplicatesRemoveThemselves) {
    platform::World w;
    auto& first = platform::GameObject::Create("first").AddComponent<Director>();
    auto& secondObject = platform::GameObject::Create("second");
    auto& second = secondObject.AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), &first);
    EXPECT_EQ(first.awakened, 1);
    EXPECT_EQ(second.awakened, 0);
    // The duplicate is removed by this tick, and just its component goes. The first instance gets
    // its single update in the same tick.
    w.Tick(platform::Time::FixedDeltaTime());
    // The duplicate's component went, its object stays; it never updated.
    EXPECT_EQ(secondObject.GetComponent<Director>(), nullptr);
    EXPECT_EQ(first.updates, 1);

    // Destroying the holder must also empty the static slot, or the third instance would be taken
    // for a duplicate.
    platform::Object::Destroy(first.GetGameObject());
    w.Tick(platform::Time::FixedDeltaTime());
    EXPECT_EQ(Director::Instance(), nullptr);
    auto& third = platform::GameObject::Create("third").AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), &third);
}
