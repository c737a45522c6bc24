// The analytics log is read by others: the loading milestones in the order
// the loading screen passes them, and "level:start" with its fields in order.
#include <string>
#include <vector>

#include "game/level/LoadingScene.h"
#include "tests/game/LevelWorld.h"

using namespace Game;
using platform::SimAnalytics;

namespace {

class AnalyticsPayload : public testing_support::LevelWorld {
protected:
    std::vector<std::string> Names(std::string_view prefix) const {
        std::vector<std::string> names;
        for (const auto& e : SimAnalytics::Instance().Events())
            if (e.name.rfind(prefix, 0) == 0) names.push_back(e.name);
        return names;
    }
};

}  // namespace

TEST_F(AnalyticsPayload, LoadingReportsItsMilestonesInOrder) {
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch == 0 ? "first launch" : "later launch");
        SimAnalytics::Install(std::make_unique<SimAnalytics>()).Activate({});
        platform::Time::Reset();
        world_->LoadSceneNow(FlowScenes::Loading);
        for (int i = 0; i < 600 && world_->ActiveScene().Name() == FlowScenes::Loading; ++i) Tick(1);
        ASSERT_NE(world_->ActiveScene().Name(), FlowScenes::Loading);
        Tick(5);
        const std::vector<std::string> expected = {
            "loading:SaveController.Init()",
            "loading:RemoteConfig.IsLoaded",
            "loading:SaveController.IsLoaded",
            "loading:LoadSceneAsync()",
            launch == 0 ? "loading:start_first_load" : "loading:start_default_load",
            "loading:scene_loaded",
        };
        std::vector<std::string> milestones;
        for (const auto& name : Names("loading:"))
            if (name != "loading:scene_opened") milestones.push_back(name);
        EXPECT_EQ(milestones, expected);
        // Milestones are names alone.
        for (const auto& e : SimAnalytics::Instance().Events()) {
            if (e.name.rfind("loading:", 0) == 0 && e.name != "loading:scene_opened") {
                EXPECT_TRUE(e.json.empty()) << e.name;
            }
        }
    }
}

TEST_F(AnalyticsPayload, LevelStartCarriesItsFieldsInOrder) {
    SaveController::SetUpgradeLevel("Velk86_Stock", CarUpgradeType::Engine, 2);
    SaveController::SetUpgradeLevel("Velk86_Stock", CarUpgradeType::Controllability, 1);
    SaveController::SetUpgradeLevel("Velk86_Stock", CarUpgradeType::Durability, 3);
    SaveController::SetRetries(0, 1, 4);
    SaveController::SetTotalCompletions(0, 1, 6);
    SaveController::SetBestScore(0, 0, 45);
    Wallet::AddMoney(250);
    Controller* c = StartLevel1();
    ASSERT_NE(c, nullptr);
    const auto* opened = LastEvent("loading:scene_opened");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->json, R"({"scene_name":"Level_1_1"})");

    const auto* start = LastEvent("level:start");
    ASSERT_NE(start, nullptr);
    const auto& fields = start->fields.AsObject();
    std::vector<std::string> keys;
    for (const auto& [key, value] : fields) keys.push_back(key);
    const std::vector<std::string> expected = {
        "levelNumber",          "completionPercentage",  "carName", "upgradeLevel:Engine",
        "upgradeLevel:Controllability", "upgradeLevel:Durability", "money",   "retries",
        "totalCompletions",
    };
    ASSERT_EQ(keys, expected);
    EXPECT_EQ(fields[0].second.AsInt(), 1);
    ASSERT_GT(c->MaxScore(), 0);
    EXPECT_EQ(fields[1].second.AsInt(), Controller::CompletionPercentage(45, c->MaxScore()));
    EXPECT_GT(fields[1].second.AsInt(), 0);
    EXPECT_EQ(fields[2].second.AsString(), "Velk86_Stock");
    EXPECT_EQ(fields[3].second.AsInt(), 2);
    EXPECT_EQ(fields[4].second.AsInt(), 1);
    EXPECT_EQ(fields[5].second.AsInt(), 3);
    EXPECT_EQ(fields[6].second.AsInt(), Wallet::Money());
    EXPECT_EQ(fields[7].second.AsInt(), 4);
    EXPECT_EQ(fields[8].second.AsInt(), 6);
    // The scene is reported opened before the level starts.
    EXPECT_LT(opened, start);
}
