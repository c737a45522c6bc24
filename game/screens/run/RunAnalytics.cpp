#include "game/screens/run/RunAnalytics.h"

#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"

namespace Game::RunAnalytics {

RuvuveroderadUra::AnalyticsFields RunFields() {
    RuvuveroderadUra::AnalyticsFields fields;
    Controller* c = Controller::Instance();
    fields.Add("levelNumber", c ? c->CurrentLevelNumber() : SaveController::CurrentlyRunningLevel().levelNumber);
    const std::string carName =
        c && c->CurrentCar() ? c->CurrentCar()->GetGameObject().Name() : SaveController::CurrentCarName();
    fields.Add("carName", carName);
    for (auto kind : {CarUpgradeType::Engine, CarUpgradeType::Controllability, CarUpgradeType::Durability})
        fields.Add("upgradeLevel:" + ToString(kind), SaveController::GetUpgradeLevel(carName, kind));
    return fields;
}

int Percent(float fraction) {
    if (std::isnan(fraction)) return 0;
    return platform::Mathf::RoundToInt(fraction * 100.0f);
}

}  // namespace Game::RunAnalytics
