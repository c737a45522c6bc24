#include "game/bots/BotsSpawner.h"

#include <algorithm>
#include <deque>

#include "game/economy/UpgradableCarController.h"
#include "progress/FlagController.h"
#include "game/level/run/Controller.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "vehicle/damage/DamageableObject.h"

namespace Game {

using platform::GameObject;

namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void TagAll(GameObject& o) {
    o.SetTag(BotsSpawner::kBotTag);
    for (auto* child : o.GetComponentsInChildren<platform::Transform>(true)) child->GetGameObject().SetTag(BotsSpawner::kBotTag);
}

}  // namespace

void BotsSpawner::Start() {
    if (!FlagController::SpawnBots()) state_ = State::Off;
}

std::size_t BotsSpawner::ChooseTemplate(std::size_t k, bool& firstRecommended) {
    const std::size_t count = _carControllerPrefabs.size();
    if (count == 0) return 0;
    if (random.Value01() < _chanceOfRandomCar) return static_cast<std::size_t>(random.Range(0, static_cast<int>(count)));
    k = std::min(k, count - 1);
    const bool first = firstRecommended;
    firstRecommended = false;
    if (first || k == 0) return k;
    return static_cast<std::size_t>(random.Range(0, static_cast<int>(k)));
}

platform::Color BotsSpawner::PaintFrom(platform::Color own) {
    float h = 0, s = 0, v = 0;
    platform::Color::RGBToHSV(own, h, s, v);
    const float hue = random.Value01();
    const float sat = (s + 0.1f) * random.Range(0.5f, 1.5f);
    platform::Color c = platform::Color::HSVToRGB(hue, std::clamp(sat, 0.0f, 1.0f), v, true);
    c.a = 1.0f;
    return c;
}

int BotsSpawner::DrawLevel(const RivalsTuning::Levels& levels, int count) {
    const int top = std::max(0, count - 1);
    const int lo = std::clamp(levels.min, 0, top);
    const int hi = std::clamp(levels.max, lo, top);
    return random.Range(lo, hi + 1);
}

void BotsSpawner::Repaint(GameObject& car) {
    // One colour per car, made from the first paint met.
    std::optional<platform::Color> paint;
    for (auto* r : car.GetComponentsInChildren<platform::MeshRenderer>(true)) {
        // A copy: the renderer's own materials replace its shared ones in place.
        const std::vector<std::shared_ptr<platform::Material>> shared = r->SharedMaterials();
        bool any = false;
        for (const auto& m : shared) any = any || (m && EndsWith(m->name, "_Paint"));
        if (!any) continue;
        auto& own = r->Materials();
        for (std::size_t j = 0; j < shared.size() && j < own.size(); ++j) {
            if (!shared[j] || !EndsWith(shared[j]->name, "_Paint") || !own[j]) continue;
            if (!paint) paint = PaintFrom(shared[j]->color);
            own[j]->color = *paint;
        }
    }
}

void BotsSpawner::Spawn() {
    Car maxCar = recommendedCar.value_or(Car::Velk86_Stock);
    if (!recommendedCar)
        if (Controller* run = Controller::Instance()) maxCar = run->CurrentLevel().recommendedCar;
    std::deque<platform::Ref<Velk::AIPath>> queue(_paths.begin(), _paths.end());
    const auto found = std::find(_carsOrder.begin(), _carsOrder.end(), maxCar);
    // A recommended car missing from the line-up counts as its strongest.
    const std::size_t k = found != _carsOrder.end() ? static_cast<std::size_t>(found - _carsOrder.begin())
                                                    : (_carsOrder.empty() ? 0 : _carsOrder.size() - 1);
    bool firstRecommended = true;
    for (std::size_t i = 0; i < _spawnPoints.size() && !queue.empty() && !_carControllerPrefabs.empty(); ++i) {
        const std::size_t pick = ChooseTemplate(k, firstRecommended);
        const SpawnPoint& at = _spawnPoints[i];
        GameObject& car = platform::Instantiate(_carControllerPrefabs[pick].make, at.position, at.rotation);
        car.SetName(platform::Format("Rival {0} ({1})", i + 1, ToString(_carControllerPrefabs[pick].type)));
        auto* controller = car.GetComponent<UpgradableCarController>();
        auto* plain = car.GetComponent<Velk::CarController>();
        if (plain) {
            plain->StartEngineDellay = 0.0f;
            plain->SteerWheelMaxAngle *= 2.0f;
        }
        auto& driver = car.AddComponent<Velk::RaceAIControl>();
        // The car reads the waiting driver's hand brake from now on, before the driver first runs.
        if (plain) plain->CarControl = static_cast<Velk::ICarControl*>(&driver);
        if (auto* body = car.GetComponent<platform::Rigidbody>())
            body->SetInterpolation(platform::RigidbodyInterpolation::Extrapolate);
        TagAll(car);
        driver.AIPath = queue.front();
        queue.pop_front();
        cars_.emplace_back(&driver);
        if (!controller) {
            platform::Log::Error("Car is null");
            continue;
        }
        controller->isBot = true;
        auto& engine = controller->UpgradableEngine();
        auto& steer = controller->UpgradableSteer();
        engine.InitBot(DrawLevel(engineLevels, engine.MaxLevel()));
        steer.InitBot(DrawLevel(steerLevels, steer.MaxLevel()));
        controller->Engine = engine.EngineConfig();
        controller->RecalculateEngineValues();
        controller->Steer = steer.SteerConfig();
        controller->RecalculateSteeringValues();
        driver.Hold();
        driver.SetEnabled(false);
        Repaint(car);
    }
}

void BotsSpawner::Update() {
    switch (state_) {
    case State::Off:
    case State::Released: return;
    case State::WaitingForPlayer: {
        if (!playerCar)
            if (Controller* run = Controller::Instance()) playerCar = run->CurrentCar();
        if (!playerCar) return;
        Spawn();
        state_ = State::Holding;
        t_ = 0.0f;
        spawnedFrame_ = true;
        return;
    }
    case State::Holding: break;
    }
    // The frame after spawning the new cars settle in; then they wait for the player's engine.
    if (spawnedFrame_) {
        spawnedFrame_ = false;
        return;
    }
    const bool go = playerCar && playerCar->EngineIsOn();
    for (const auto& bot : cars_) {
        if (!bot) continue;
        auto* body = bot->GetComponent<platform::Rigidbody>();
        auto* car = bot->GetComponent<Velk::CarController>();
        if (go) {
            bot->SetEnabled(true);
            bot->SetHandBrake(false);
            if (body) body->WakeUp();
            if (car) car->StartEngine();
        } else {
            bot->SetEnabled(false);
            bot->Hold();
            if (t_ > 1.0f && body) body->Sleep();
        }
    }
    if (go) {
        state_ = State::Released;
        return;
    }
    t_ += platform::Time::DeltaTime();
}

}  // namespace Game
