// Modes, levels, prices, upgrade tables and the loading scene's level checks.
#include <gtest/gtest.h>

#include <set>

#include "game/economy/PricesConfig.h"
#include "game/economy/UpgradeTables.h"
#include "game/level/LoadingScene.h"
#include "game/level/MapConfig.h"
#include "game/world/LevelTrack.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Log.h"
#include "vehicle/cars/CarDescription.h"

using namespace Game;
using platform::JsonValue;
using platform::LogCapture;
using platform::LogLevel;
using RuvuveroderadUra::Remote::RemoteConfig;

namespace {

// Bad JSON is recorded with its text and an empty value is returned, because dereferencing the
// missing optional would be undefined. The check is an EXPECT since a fatal ASSERT can't be used
// in a function that returns a value.
JsonValue Parse(std::string_view text) {
    auto j = JsonValue::Parse(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j ? *j : JsonValue();
}

// Builds a mode with one level per entry and sets nothing but the maximum score, which is all that
// the sum and bounds checks here rely on.
MapConfigPtr Mode(std::vector<int> lengths) {
    auto m = std::make_shared<MapConfig>();
    for (int l : lengths) {
        Level level;
        level.maxPossibleScore = l;
        m->levels.push_back(level);
    }
    return m;
}

}  // namespace

TEST(MapConfigTest, MaxScoreAddsEachLevelsCompletionBonus) {
    // 400 + 600 plus a bonus of 100 for each of the two levels makes 1200.
    EXPECT_EQ(Mode({400, 600})->GetMaxScore(), 1200);
}

TEST(MapConfigTest, CarSpritesKeepTheFirstPictureOfACarType) {
    MapConfig m;
    m.carSpritePairs = {{Car::Van, "van_a"}, {Car::Sport, "sport"}, {Car::Van, "van_b"}};
    EXPECT_EQ(m.CarSprites().at(Car::Van), "van_a");
    EXPECT_EQ(m.CarSprites().size(), 2u);
}

TEST(MapConfigTest, OutOfRangeActiveListFallsBackToTheFirst) {
    MapConfigsCollection c;
    // Two lists of different length, one mode and two modes, so the size of the result tells which
    // list was chosen.
    c.mapConfigs = {{{Mode({100})}}, {{Mode({200}), Mode({300})}}};
    RemoteConfig::ResetForTesting();
    // The valid indices are 0 and 1, so 2 is the first one past the end and must give list 0
    // together with one error.
    RemoteConfig::SetFlag("active_map_config", "2");
    RemoteConfig::Init();
    {
        LogCapture log;
        EXPECT_EQ(c.CurrentMapConfigs().size(), 1u);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Entries()[0].message, "(active_map_config) Invalid map index: 2\nUsing 0 instead");
    }
    RemoteConfig::ResetForTesting();
    RemoteConfig::SetFlag("active_map_config", "1");
    RemoteConfig::Init();
    EXPECT_EQ(c.CurrentMapConfigs().size(), 2u);
    RemoteConfig::ResetForTesting();

    LogCapture log;
    // The config was just reset, so the index is the default 0, yet even that is out of range
    // here. The result must be an empty list and one error, not an access to a first element that
    // doesn't exist.
    MapConfigsCollection empty;
    EXPECT_TRUE(empty.CurrentMapConfigs().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Each text breaks one rule, and the error must give both the file and the place of the fault. For
// nested fields that is the full path with indices, as in mapConfigs[0].mapConfigs[0].levels[0],
// so an author can find the entry in a long file. Only fragments are compared, which leaves the
// rest of the wording free.
TEST(MapConfigTest, MalformedModesNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"mapConfigs": []})", "field \"mapConfigs\" needs at least one list"},
        {R"({"mapConfigs": [{"mapConfigs": [{"modeName": "m", "levels": [{"scene": "A"}]}]}]})",
         "field \"mapConfigs[0].mapConfigs[0].levels[0].maxPossibleScore\" is missing"},
        {R"({"mapConfigs": [{"mapConfigs": [{"modeName": "m", "levels": [{"scene": "A", "maxPossibleScore": 0}]}]}]})",
         "maxPossibleScore\" must be between 1"},
        {R"({"mapConfigs": [{"mapConfigs": [{"modeName": "m", "levels": [{"scene": "A", "maxPossibleScore": 9, "recommendedCar": "Tank"}]}]}]})",
         "recommendedCar\" must be a car type"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        std::vector<std::string> errors;
        EXPECT_FALSE(MapConfigsCollection::FromJson(Parse(c.text), "content/modes.json", &errors)) << c.text;
        // Fatal, because the checks after it read errors[0].
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_NE(errors[0].find("content/modes.json: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}

// A level number counts from 1 and a mode id from 0, but the message reports the level as a
// zero-based id: number 5 in a mode of four levels is id 4 against a maximum of 3. Number 0 and
// mode -1 have messages of their own.
TEST(LoadingSceneTest, FirstLevelBounds) {
    const std::vector<MapConfigPtr> modes{Mode({100, 100, 100, 100})};
    struct Case {
        SaveController::LevelId id;
        const char* error;  // null: in bounds
    } cases[] = {
        {{1, 0}, nullptr},
        {{4, 0}, nullptr},
        {{5, 0}, "Max level id is 3, but level id is 4"},
        {{1, 1}, "Max mode id is 0, but mode id is 1"},
        {{1, -1}, "Mode id must be 0 or more"},
        {{0, 0}, "level number 1 or more"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(LoadingScene::IsFirstLevelOutOfBounds(c.id, modes), c.error != nullptr) << LoadingScene::ToString(c.id);
        if (c.error) {
            ASSERT_EQ(log.Count(LogLevel::Error), 1);
            // rfind with position 0 can match only at the start of the text, so this is a
            // starts-with check.
            EXPECT_EQ(log.Entries()[0].message.rfind("Invalid first level id: ", 0), 0u);
            EXPECT_NE(log.Entries()[0].message.find(c.error), std::string::npos) << log.Entries()[0].message;
        }
    }
    LogCapture log;
    // Without modes even the very first level is out of bounds.
    EXPECT_TRUE(LoadingScene::IsFirstLevelOutOfBounds({1, 0}, {}));
}

TEST(PricesConfigTest, LookupsAndSteps) {
    // The second Van engine entry is a deliberate duplicate with two prices; a lookup that took
    // the last match would return it instead of the four-price one.
    auto c = PricesConfig::FromJson(Parse(R"({
        "CarPrices": [{"Name": "Van", "Price": 2500}],
        "UpgradePrices": [
            {"CarName": "Van", "UpgradeType": "Engine", "Prices": [0, 100, 250, 600]},
            {"CarName": "Van", "UpgradeType": "Engine", "Prices": [0, 1]}]})"),
                                    "content/prices.json");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetCarPrice("Van"), 2500);
    EXPECT_EQ(c->GetCarPrice("Nope"), 0);
    UpgradePrices p = c->GetUpgradePrice("Van", CarUpgradeType::Engine);
    ASSERT_EQ(p.Prices.size(), 4u);  // the first of the two entries
    // The argument is the current level, and the price is that of the level after it: from 0 it is
    // Prices[1] = 100, from 2 it is Prices[3] = 600. Level 3 is the last, so there is no price at
    // all, which differs from a price of 0.
    EXPECT_EQ(p.NextStepPrice(0), 100);
    EXPECT_EQ(p.NextStepPrice(2), 600);
    EXPECT_EQ(p.NextStepPrice(3), std::nullopt);
    EXPECT_EQ(p.MaxLevel(), 3);
    EXPECT_TRUE(c->GetUpgradePrice("Van", CarUpgradeType::Durability).Prices.empty());

    LogCapture log;
    std::vector<std::string> errors;
    EXPECT_FALSE(PricesConfig::FromJson(Parse(R"({"CarPrices": [], "UpgradePrices": [
        {"CarName": "Van", "UpgradeType": "Wings", "Prices": [0, -5]}]})"),
                                        "content/prices.json", &errors));
    // Both faults come out of one pass: reading goes on after the unknown upgrade type. The second
    // error points at Prices[1], the -5, since a price of 0 is allowed.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("UpgradePrices[0].UpgradeType"), std::string::npos);
    EXPECT_NE(errors[1].find("UpgradePrices[0].Prices[1]"), std::string::npos);
}

// A level is the car's own configuration with the listed fields changed. With a base torque of
// 200, the empty level 0 keeps 200, "times" 1.5 gives 300, and a plain 400 replaces the value.
TEST(UpgradeTablesTest, LevelsAreWholeConfigurationsOverTheCarsOwn) {
    auto t = UpgradeTables::FromJson(Parse(R"({"Van": {
        "Engine": [{}, {"MaxMotorTorque": {"times": 1.5}, "EnableTurbo": true}, {"MaxMotorTorque": 400}],
        "Steer": [{}, {"MaxSteerAngle": 35}],
        "DamageFactor": [1, 0.8]}})"),
                                     "content/upgrades.json");
    ASSERT_TRUE(t);
    Velk::CarController::EngineConfig base;
    base.MaxMotorTorque = 200;
    base.MaxRPM = 4800;
    auto engines = t->Find("Van")->EngineLevels(base);
    ASSERT_EQ(engines.size(), 3u);
    EXPECT_FLOAT_EQ(engines[0].MaxMotorTorque, 200);
    EXPECT_FLOAT_EQ(engines[1].MaxMotorTorque, 300);
    EXPECT_TRUE(engines[1].EnableTurbo);
    EXPECT_FLOAT_EQ(engines[2].MaxMotorTorque, 400);
    EXPECT_FLOAT_EQ(engines[2].MaxRPM, 4800);  // untouched fields stay the car's
    EXPECT_EQ(t->Find("Suv"), nullptr);

    LogCapture log;
    std::vector<std::string> errors;
    // The unknown field and the empty Steer list are both reported, each with its path below the
    // car's name.
    EXPECT_FALSE(UpgradeTables::FromJson(
        Parse(R"({"Van": {"Engine": [{"Wheels": 5}], "Steer": [], "DamageFactor": [1]}})"), "content/upgrades.json",
        &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"Van.Engine[0].Wheels\" is not an upgradable field"), std::string::npos);
    EXPECT_NE(errors[1].find("\"Van.Steer\" needs at least one level"), std::string::npos);
}

// The shipped content: every mode's levels have a track, run longer as the
// mode goes on, and every car has upgrade levels for every price step.
TEST(ShippedContentTest, ModesLevelsPricesAndUpgrades) {
    auto modes = MapConfigsCollection::Shared();
    ASSERT_FALSE(modes->mapConfigs.empty());
    const auto& list = modes->mapConfigs[0].mapConfigs;
    ASSERT_GE(list.size(), 3u);
    // Collected over all modes of the list, so a scene used twice is caught even when the two
    // levels belong to different modes.
    std::set<std::string> scenes;
    for (std::size_t m = 0; m < list.size(); ++m) {
        SCOPED_TRACE(list[m]->modeName);
        // A mode's trackID has to equal its position in the list; moving a mode without
        // renumbering it fails here.
        EXPECT_EQ(list[m]->trackID, static_cast<int>(m));
        ASSERT_GE(list[m]->levels.size(), 8u);
        for (std::size_t l = 0; l < list[m]->levels.size(); ++l) {
            const Level& level = list[m]->levels[l];
            EXPECT_TRUE(scenes.insert(level.scene).second) << level.scene;
            // The first level has no predecessor to compare with; each later one must be strictly
            // longer.
            if (l > 0) {
                EXPECT_GT(level.maxPossibleScore, list[m]->levels[l - 1].maxPossibleScore) << level.scene;
            }
            auto track = LevelTrack::Load(level.scene);
            ASSERT_TRUE(track) << level.scene;
            // Pieces must lie more than 20 before the level's end: with a maximum score of 300, z
            // has to stay below 280.
            for (const auto& piece : track->pieces) EXPECT_LT(piece.z, level.maxPossibleScore - 20) << level.scene;
        }
    }
    const PricesConfig& prices = PricesConfig::Shared();
    const UpgradeTables& tables = UpgradeTables::Shared();
    for (const auto& car : Velk::CarDescription::CarTypes()) {
        SCOPED_TRACE(car);
        const CarUpgradeTable* table = tables.Find(car);
        ASSERT_NE(table, nullptr);
        // Same order as the kinds in the loop below, because k steps through this array alongside
        // them: steer levels belong to Controllability and damage factors to Durability.
        const std::size_t levels[] = {table->engineLevels.size(), table->steerLevels.size(),
                                      table->damageFactorLevels.size()};
        int k = 0;
        for (auto kind : {CarUpgradeType::Engine, CarUpgradeType::Controllability, CarUpgradeType::Durability}) {
            UpgradePrices p = prices.GetUpgradePrice(car, kind);
            ASSERT_FALSE(p.Prices.empty()) << ToString(kind);
            // The price list counts level 0 as well, so four prices need at least four
            // configurations. Surplus configurations are allowed; a price without one would sell a
            // level that has no values.
            EXPECT_GE(levels[k++], p.Prices.size()) << ToString(kind);
        }
    }
    // GetCarPrice also gives 0 for an unlisted name, so this holds whether the car is listed at 0
    // or left out.
    EXPECT_EQ(prices.GetCarPrice("Velk86_Stock"), 0);
}
