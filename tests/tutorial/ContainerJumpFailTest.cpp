#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/track/ContainerJumpFail.h"
#include "game/tutorial/GuideSteps.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Json.h"
#include "platform/storage/Preferences.h"
#include "progress/SaveController.h"
#include "vehicle/VehicleController.h"

namespace {

using Game::ContainerJumpFail;
using Game::ContainerJumpFailTrigger;
using Game::SaveController;
using platform::GameObject;

platform::JsonValue Parse(const std::string& text) {
    auto v = platform::JsonValue::Parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(platform::JsonValue());
}

TEST(ContainerJumpZoneTest, TheZoneIsReadFromTheLevelFileAndABadOneIsNamed) {
    bool ok = false;
    auto zone = ContainerJumpFail::FromJson(
        Parse(R"({"containerJumpFail": {"trigger": [0, 0.7, 140], "size": [10, 1.4, 6]}})"), "L.json", &ok);
    ASSERT_TRUE(zone.has_value());
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(zone->trigger.z, 140.0f);
    EXPECT_FLOAT_EQ(zone->size.y, 1.4f);

    EXPECT_FALSE(ContainerJumpFail::FromJson(Parse(R"({"pieces": []})"), "L.json", &ok).has_value());
    EXPECT_TRUE(ok) << "no zone is no error";

    struct Bad {
        const char* json;
        const char* field;
    };
    const Bad bad[] = {
        {R"({"containerJumpFail": {"trigger": [0, 0.7, 140], "size": [10, 0, 6]}})", "containerJumpFail.size"},
        {R"({"containerJumpFail": {"size": [10, 1, 6]}})", "containerJumpFail.trigger"},
        {R"({"containerJumpFail": 3})", "containerJumpFail"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ContainerJumpFail::FromJson(Parse(b.json), "L.json", &ok, &errors).has_value()) << b.json;
        EXPECT_FALSE(ok) << b.json;
        ASSERT_FALSE(errors.empty()) << b.json;
        EXPECT_NE(errors.front().find(b.field), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("L.json"), std::string::npos) << errors.front();
    }
}

TEST(ContainerJumpZoneTest, TheLevelTheGuideNamesIsTheOneLevelWithTheZone) {
    const auto levels = platform::DataAssets::ContentRoot() / "levels";
    std::vector<std::string> withZone;
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        const std::string scene = entry.path().stem().string();
        auto json = platform::DataAssets::LoadJson("levels/" + scene);
        ASSERT_TRUE(json.has_value()) << scene;
        bool ok = false;
        if (ContainerJumpFail::FromJson(*json, scene + ".json", &ok)) withZone.push_back(scene);
        EXPECT_TRUE(ok) << scene;
    }
    EXPECT_EQ(withZone, std::vector<std::string>{Game::Scripts::Tutorial::GuideSteps::kContainerJumpLevel});
}

class ContainerJumpTriggerTest : public testing::Test {
protected:
    void SetUp() override { platform::Preferences::UseInMemory(); }
    platform::Collider& Car(const char* name, bool bot) {
        auto& car = GameObject::Create(name);
        if (bot) car.SetTag("Bot");
        car.AddComponent<Velk::VehicleController>();
        return GameObject::Create("Body collider", &car.GetTransform()).AddComponent<platform::BoxCollider>();
    }
    platform::World world_;
};

TEST_F(ContainerJumpTriggerTest, OnlyThePlayersCarFallingShortIsRecorded) {
    ASSERT_FALSE(SaveController::IsFailedOnContainerJump());
    auto& zone = GameObject::Create("Zone").AddComponent<ContainerJumpFailTrigger>();
    auto& crate = GameObject::Create("Crate");
    crate.AddComponent<platform::Rigidbody>();
    zone.OnTriggerEnter(crate.AddComponent<platform::BoxCollider>());
    EXPECT_FALSE(SaveController::IsFailedOnContainerJump()) << "a loose prop";
    zone.OnTriggerEnter(Car("Rival", true));
    EXPECT_FALSE(SaveController::IsFailedOnContainerJump()) << "a rival's failure is not the player's";
    zone.OnTriggerEnter(Car("Player", false));
    EXPECT_TRUE(SaveController::IsFailedOnContainerJump());
}

TEST_F(ContainerJumpTriggerTest, TheLevelWithTheJumpGetsItsZoneAndOthersNone) {
    EXPECT_TRUE(ContainerJumpFail::Build(Game::Scripts::Tutorial::GuideSteps::kContainerJumpLevel));
    auto* zone = platform::FindObjectOfType<ContainerJumpFailTrigger>();
    ASSERT_NE(zone, nullptr);
    auto* box = zone->GetGameObject().GetComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FALSE(ContainerJumpFail::Build("Level_1_1"));
    EXPECT_FALSE(ContainerJumpFail::Build("Garage"));
    EXPECT_EQ(platform::FindObjectsOfType<ContainerJumpFailTrigger>().size(), 1u);
}

}  // namespace
