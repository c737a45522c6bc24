/*
 * At start it collects the scene's cars, vehicles and start positions, settles on a player car and
 * gives it to the player. A car set beforehand wins over one found in the scene, and a template is
 * spawned only when there is neither. Start and SetNextCar both end in HandOver, so finding and
 * initialising the player happens in one place. References in AllCars can go null, so both methods
 * drop such entries before using the list.
 */
#include "vehicle/GameController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/PlayerController.h"
#include "vehicle/Settings.h"
#include "vehicle/TemplateLibrary.h"

namespace Velk {

using platform::Log;

bool GameController::SplitScreen() {
    GameController* g = Instance();
    return g && g->m_SplitScreen;
}

void GameController::Start() {
    if (auto* text = TimeScaleText.Get()) text->GetGameObject().SetActive(false);

    if (StartPositions.empty())
        for (auto* o : platform::GameObject::FindGameObjectsWithTag("Respawn"))
            StartPositions.emplace_back(&o->GetTransform());

    // The order set beforehand is kept, because SetNextCar steps through it; scene cars not yet
    // listed go to the end.
    std::erase_if(AllCars, [](const platform::Ref<CarController>& c) { return !c; });
    AllVehicles.clear();
    for (auto* v : platform::FindObjectsOfType<VehicleController>()) AllVehicles.emplace_back(v);
    for (auto* car : platform::FindObjectsOfType<CarController>())
        if (std::none_of(AllCars.begin(), AllCars.end(), [car](const auto& c) { return c.Get() == car; }))
            AllCars.emplace_back(car);

    if (!PlayerCar1 && !AllCars.empty()) PlayerCar1 = AllCars.front();
    if (!PlayerCar1) {
        const auto& names = B::GameSettings().AvailableVehicles;
        const platform::Template* templ = names.empty() ? nullptr : TemplateLibrary::Find(names.front());
        if (!templ) {
            Log::Error("GameController: no car in the scene and no vehicle template to spawn");
        } else {
            // These defaults are the spawn pose when the first start position is absent or null;
            // later entries are not tried.
            platform::Vector3 pos;
            platform::Quaternion rot;
            if (!StartPositions.empty() && StartPositions.front()) {
                pos = StartPositions.front()->Position();
                rot = StartPositions.front()->Rotation();
            }
            auto* car = platform::Instantiate(*templ, pos, rot).GetComponent<CarController>();
            if (car) {
                AllCars.emplace_back(car);
                // Both lists were filled before this car existed, so it has to be added to each by
                // hand.
                AllVehicles.emplace_back(car);
                PlayerCar1 = car;
            } else {
                Log::ErrorFormat("GameController: template \"{0}\" holds no car", names.front());
            }
        }
    }
    if (PlayerCar1) HandOver(PlayerCar1.Get());
    platform::Screen::sleepTimeoutNever = true;
}

void GameController::HandOver(CarController* car) {
    // A Player1 that is already set takes precedence, so later switches go to the same player.
    InitializePlayer* player = Player1 ? Player1.Get() : PlayerController::Instance();
    if (!player) {
        // Without a player nobody can drive; say so instead of failing on a missing instance.
        Log::Error("GameController: the scene has no PlayerController to hand the car to");
        return;
    }
    // A null car makes this return false, so the lines below can use the car. PlayerController
    // also destroys its object on failure, so the player must not be touched after it.
    if (!player->Initialize(car)) return;
    Player1 = player;
    player->GetGameObject().SetName(platform::Format("PlayerController_{0}", car->GetGameObject().Name()));
    Log::InfoFormat("Player for {0} is initialized", car->GetGameObject().Name());
}

void GameController::SetNextCar() {
    std::erase_if(AllCars, [](const platform::Ref<CarController>& c) { return !c; });
    // An empty list has no next car (and no index to wrap into).
    if (AllCars.empty()) return;
    // With three cars and the player in the last, index 2, next becomes 3 and wraps to 0. A car
    // missing from the list gives 3 + 1 = 4, which wraps to 1.
    int next = 1;
    if (PlayerCar1) {
        auto it = std::find_if(AllCars.begin(), AllCars.end(), [&](const auto& c) { return c == PlayerCar1; });
        next = static_cast<int>(it - AllCars.begin()) + 1;
    }
    next = MathExtentions::Repeat(next, 0, static_cast<int>(AllCars.size()) - 1);
    PlayerCar1 = AllCars[static_cast<std::size_t>(next)];
    // With a single car this hands the same one over again, which uninitialises the player first
    // and so stops the engine.
    HandOver(PlayerCar1.Get());
}

void GameController::RestartScene() {
    platform::SceneManager::LoadScene(platform::SceneManager::GetActiveScene().BuildIndex());
}

void GameController::ChangeTimeScale(float delta) {
    // Hundredths keep repeated steps from drifting (1.8 + 0.1 + 0.1 reads 2, not 1.9999999).
    float scale = std::round(platform::Mathf::Clamp(platform::Time::TimeScale() + delta, 0.1f, 2.0f) * 100.0f) / 100.0f;
    platform::Time::SetTimeScale(scale);
    if (auto* text = TimeScaleText.Get()) {
        bool show = !platform::Mathf::Approximately(scale, 1.0f);
        text->GetGameObject().SetActive(show);
        text->SetText(platform::Format("Time scale: {0}", scale));
    }
}

}  // namespace Velk
