// The car files' damage section: every shipped car reads cleanly, and a bad
// field is reported with the file and its path.
#include <gtest/gtest.h>

#include "platform/storage/DataAssets.h"
#include "vehicle/cars/CarDescription.h"
#include "vehicle/damage/DamageSettings.h"

using Velk::DamageSettings;

TEST(DamageSettings, EveryCarFileHasAValidDamageSection) {
    // The root must be set before the car list and the JSON are read, because asset names such as
    // "cars/" plus the type are relative to it.
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    for (const auto& car : Velk::CarDescription::CarTypes()) {
        SCOPED_TRACE(car);
        auto json = platform::DataAssets::LoadJson("cars/" + car);
        ASSERT_TRUE(json);
        const auto* damage = json->Find("Damage");
        ASSERT_NE(damage, nullptr);
        std::vector<std::string> errors;
        auto s = DamageSettings::FromJson(*damage, car, &errors);
        EXPECT_TRUE(s) << (errors.empty() ? "" : errors.front());
        // EXPECT_TRUE does not stop the test, so s has to be checked again before it is
        // dereferenced.
        if (s) {
            // Damage must weaken with distance from the hit.
            EXPECT_GT(s->DamageDistanceCurve.Evaluate(0.0f), s->DamageDistanceCurve.Evaluate(0.9f));
        }
    }
}

TEST(DamageSettings, BadFieldsNameTheFileAndPath) {
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"DeformMultiplier": "lots"})", "Damage.DeformMultiplier"},
        {R"({"MaxContactPoints": 0})", "Damage.MaxContactPoints"},
        {R"({"DamageDistanceCurve": [[0, 1], [0, 0]]})", "Damage.DamageDistanceCurve"},
        {R"({"Parts": {"Door": {"LooseForce": true}}})", "Damage.Parts.Door.LooseForce"},
        {R"({"Parts": {"Hood": {"CarDirection": 2}}})", "Damage.Parts.Hood.CarDirection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = platform::JsonValue::Parse(c.json);
        ASSERT_TRUE(json);
        std::vector<std::string> errors;
        // The parser is handed just the inner object and a file label, yet the reported path must
        // start with "Damage.", so it adds that prefix itself.
        EXPECT_FALSE(DamageSettings::FromJson(*json, "content/cars/Van.json", &errors));
        // Exactly one error per bad field; the assert also stops the test before errors[0] is read
        // from an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("content/cars/Van.json"), std::string::npos);
        EXPECT_NE(errors[0].find(c.path), std::string::npos) << errors[0];
    }
}
