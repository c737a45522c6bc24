/*
 * Checks how a surface type is turned into its settings and how a terrain position is turned into
 * a surface type. Most tests fill a GroundDetection by hand through MakeDetection and then ask the
 * static lookups, which work on the current instance; others let it load from content or feed it
 * faulty JSON.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "vehicle/ground/GroundDetection.h"
#include "vehicle/ground/TerrainGroundEntity.h"

using namespace Velk;
using platform::GameObject;

namespace {

// The lambda captures its own copy of the configs and assigns them as the object is built, so the
// caller's list need not outlive the template.
GroundDetection& MakeDetection(std::vector<GroundConfig> configs) {
    platform::Template t{"gd", [configs](GameObject& root) { root.AddComponent<GroundDetection>().Configs = configs; }};
    return *platform::Instantiate(t).GetComponent<GroundDetection>();
}

GroundConfig Config(GroundType type, float stiffness) {
    GroundConfig c;
    c.GroundType = type;
    c.WheelStiffness = stiffness;
    return c;
}

}  // namespace

TEST(GroundDetection, MissingTypeAndUnmarkedObjectsGetTheDefaultSurface) {
    platform::World w;
    MakeDetection({Config(GroundType::Asphalt, 1.0f), Config(GroundType::Sand, 0.45f)});
    // Desert has no entry, so the lookup falls back to Asphalt and does not return null.
    EXPECT_EQ(GroundDetection::GetGroundConfig(GroundType::Desert)->GroundType, GroundType::Asphalt);
    EXPECT_FLOAT_EQ(GroundDetection::GetGroundConfig(GroundType::Sand)->WheelStiffness, 0.45f);
    auto& plain = GameObject::Create("Plain");
    EXPECT_EQ(GroundDetection::GetGroundEntity(&plain), nullptr);
}

TEST(GroundDetection, DuplicateTypeKeepsTheFirstAndLogsOnce) {
    platform::World w;
    platform::LogCapture log;
    MakeDetection({Config(GroundType::Asphalt, 1.0f), Config(GroundType::Sand, 0.4f), Config(GroundType::Sand, 0.9f)});
    EXPECT_FLOAT_EQ(GroundDetection::GetGroundConfig(GroundType::Sand)->WheelStiffness, 0.4f);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

TEST(GroundDetection, DefaultLookupCreatesTheDetectionFromContent) {
    platform::World w;
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    // No detection was made in this test: the lookup itself has to create it from the content root
    // set above.
    auto config = GroundDetection::GetDefaultGroundConfig();
    ASSERT_NE(GroundDetection::Instance(), nullptr);
    EXPECT_EQ(config->GroundType, GroundType::Asphalt);
    EXPECT_GT(config->WheelStiffness, 0.0f);
}

TEST(GroundDetection, ContentErrorsNameTheFileAndField) {
    platform::LogCapture log;
    auto json = platform::JsonValue::Parse(R"({"Configs": [{"GroundType": "Mud", "WheelStiffness": 1}]})");
    GroundType def = GroundType::Asphalt;
    std::vector<GroundConfig> configs;
    // An unknown surface name fails the read, and the message gives the file and the index of the
    // faulty entry.
    EXPECT_FALSE(GroundDetection::ReadConfigs(*json, "grounds.json", def, configs));
    EXPECT_TRUE(log.Contains("grounds.json: field \"Configs[0].GroundType\""));
}

TEST(TerrainGroundEntity, DominantLayerMapsToItsSurfaceAndOutsideClampsToTheEdge) {
    platform::World w;
    MakeDetection({Config(GroundType::Asphalt, 1.0f), Config(GroundType::Gravel, 0.6f)});
    platform::Template t{"terrain", [](GameObject& root) {
                             auto& e = root.AddComponent<TerrainGroundEntity>();
                             e.DefaultType = GroundType::Sand;
                             // Only layer 3 is mapped; cells dominated by another layer get
                             // DefaultType.
                             e.GroundConfigs = {{"gravel", 3, GroundType::Gravel}};
                             e.CellsX = e.CellsZ = 2;
                             e.StepX = e.StepZ = 10.0f;
                             e.DominateTextures = {3, 0, 3, 0};  // cellsZ × i + j
                         }};
    auto& e = *platform::Instantiate(t).GetComponent<TerrainGroundEntity>();
    // x picks i and z picks j, in 10 m cells: (5, 5) is index 0 with layer 3, and (5, 15) is index
    // 1 with layer 0.
    EXPECT_EQ(e.GroundTypeAt({5, 0, 5}), GroundType::Gravel);
    EXPECT_EQ(e.GroundTypeAt({5, 0, 15}), GroundType::Sand);  // layer 0 is unmapped
    EXPECT_EQ(e.GroundTypeAt({-50, 0, -50}), GroundType::Gravel);
    // Clamped to the last cell, i = j = 1, index 3, whose layer 0 gives the default Sand.
    EXPECT_EQ(e.GroundTypeAt({500, 0, 500}), GroundType::Sand);
    // A NaN must still lead to a valid cell. With z = 5, j is 0, and both cells in that row hold
    // layer 3.
    EXPECT_EQ(e.GroundTypeAt({NAN, 0, 5}), GroundType::Gravel);
}
