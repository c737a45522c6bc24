#include "game/track/Breakable.h"
#include "game/track/Coins.h"
#include "game/track/Slingshot.h"
#include "game/play/PlayReport.h"

#include <fstream>

#include "game/economy/Wallet.h"
#include "game/play/CoinLedger.h"
#include "game/level/MapConfig.h"
#include "game/level/run/CheckpointController.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/economy/UpgradableCarController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "kit/advertisement/AdController.h"
#include "kit/iap/IAPController.h"
#include "kit/iap/Receipts.h"
#include "vehicle/Settings.h"

namespace Game {

using platform::JsonValue;

namespace {

JsonValue Progress() {
    JsonValue completed = JsonValue::MakeObject();
    JsonValue best = JsonValue::MakeObject();
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    for (std::size_t m = 0; m < modes.size(); ++m) {
        const MapConfig& mode = *modes[m];
        completed.Set(std::to_string(m + 1), SaveController::GetCompletedLevels(mode.trackID));
        for (std::size_t l = 0; l < mode.levels.size(); ++l)
            best.Set(platform::Format("{0}-{1}", m + 1, l + 1),
                     SaveController::GetBestScore(mode.trackID, static_cast<int>(l)));
    }
    JsonValue out = JsonValue::MakeObject();
    out.Set("completed_levels", completed);
    out.Set("best_scores", best);
    return out;
}

JsonValue Cars(JsonValue& upgrades) {
    JsonValue owned = JsonValue::MakeArray();
    upgrades = JsonValue::MakeObject();
    for (const std::string& name : Velk::B::GameSettings().AvailableVehicles) {
        if (SaveController::IsCarUnlocked(name)) owned.Push(name);
        JsonValue levels = JsonValue::MakeObject();
        levels.Set("engine", SaveController::GetUpgradeLevel(name, CarUpgradeType::Engine));
        levels.Set("controllability", SaveController::GetUpgradeLevel(name, CarUpgradeType::Controllability));
        levels.Set("durability", SaveController::GetUpgradeLevel(name, CarUpgradeType::Durability));
        upgrades.Set(name, levels);
    }
    return owned;
}

JsonValue Vector(platform::Vector3 v) {
    JsonValue out = JsonValue::MakeArray();
    out.Push(v.x);
    out.Push(v.y);
    out.Push(v.z);
    return out;
}

}  // namespace

JsonValue PlayReport::Collect(const std::vector<std::string>& logErrors, const Run& played) {
    JsonValue r = JsonValue::MakeObject();
    platform::World* world = platform::World::TryCurrent();
    r.Set("scene", world ? world->ActiveScene().Name() : std::string());
    r.Set("wallet", Wallet::Money());
    r.Set("coins_spent", CoinLedger::Spent());
    r.Set("selected_car", SaveController::CurrentCarName());
    JsonValue upgrades;
    r.Set("owned_cars", Cars(upgrades));
    JsonValue progress = Progress();
    r.Set("completed_levels", *progress.Find("completed_levels"));
    r.Set("completed_modes", SaveController::GetCompletedModes());
    r.Set("best_scores", *progress.Find("best_scores"));
    r.Set("upgrades", upgrades);
    r.Set("time_scale", platform::Time::TimeScale());

    // The player's car while a level runs.
    JsonValue position, checkpoints, driven;
    Controller* run = Controller::Instance();
    if (UpgradableCarController* car = run ? run->CurrentCar() : nullptr) {
        position = Vector(car->GetTransform().Position());
        driven = car->VehicleName;
        CheckpointController* passed = CheckpointController::Instance();
        checkpoints = passed ? passed->PassedCount(*car) : 0;
    }
    r.Set("car_position", position);
    r.Set("driven_car", driven);
    r.Set("checkpoints", checkpoints);
    // Track life while a level runs: coins collected, props broken, the slingshot start.
    JsonValue picked, broken, sling;
    if (run) {
        CoinsController* coins = CoinsController::Instance();
        picked = coins ? coins->CoinsPicked() : 0;
        broken = Breakable::BrokenCount();
        if (Slingshot* s = Slingshot::Instance()) {
            sling = JsonValue::MakeObject();
            sling.Set("pull", s->Pull());
            sling.Set("shot", s->IsShot());
            sling.Set("launch_speed", s->LaunchSpeed());
        }
    }
    r.Set("coins_picked", picked);
    r.Set("track_coins", CoinsController::TotalCredited());
    r.Set("props_broken", broken);
    r.Set("slingshot", sling);
    JsonValue rewards = JsonValue::MakeObject();
    for (const auto& [reason, coins] : played.rewards) rewards.Set(ToString(reason), coins);
    r.Set("rewards", rewards);
    r.Set("ads_shown", RuvuveroderadUra::Advertisement::AdController::AdsShown());
    // Store purchases granted in this run, and the receipts kept in the save (every run's).
    JsonValue purchases = JsonValue::MakeArray();
    for (const auto& id : RuvuveroderadUra::IAP::IAPController::GrantedThisRun()) purchases.Push(id);
    r.Set("purchases", purchases);
    JsonValue receipts = JsonValue::MakeArray();
    for (const auto& receipt : RuvuveroderadUra::IAP::Receipts::All()) receipts.Push(receipt.productId);
    r.Set("receipts", receipts);
    r.Set("no_ads", SaveController::NoAds());
    r.Set("controls_scheme", played.controlsScheme.empty() ? JsonValue() : JsonValue(played.controlsScheme));

    JsonValue errors = JsonValue::MakeArray();
    for (const auto& e : logErrors) errors.Push(e);
    r.Set("log_errors", errors);
    r.Set("frames", played.frames);
    r.Set("sim_seconds", played.simSeconds);
    if (!played.failure.empty()) r.Set("failure", played.failure);
    return r;
}

bool PlayReport::Write(const std::string& path, const JsonValue& report) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.Dump() << '\n';
    out.close();
    if (!out) {
        platform::Log::ErrorFormat("Could not write the report to {0}", path);
        return false;
    }
    return true;
}

}  // namespace Game
