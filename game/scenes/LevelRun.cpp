#include "game/scenes/LevelRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/economy/Car.h"
#include "game/economy/RewardsController.h"
#include "game/economy/Wallet.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/level/run/CheckpointController.h"
#include "game/level/run/Controller.h"
#include "game/level/run/FinishController.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelRivals.h"
#include "game/world/LevelTrack.h"
#include "game/drivers/TrackAutopilot.h"
#include "game/track/Breakable.h"
#include "game/track/Coins.h"
#include "game/track/Slingshot.h"
#include "game/screens/run/LoseScreen.h"
#include "game/screens/run/WinScreen.h"
#include "game/scenes/StartScreen.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/Constants.h"
#include "vehicle/PlayerController.h"
#include "vehicle/Settings.h"
#include "vehicle/TopSpeed.h"

namespace Game {

using platform::Log;

// The %c catches trailing text: "1-3" gives two conversions and passes, while "1-3x" gives three
// and is refused. The mode becomes zero-based and the level number stays one-based, the form used
// by the rest of the code here.
std::optional<std::pair<int, int>> ParseLevelArgument(const std::string& text) {
    int mode = 0, level = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d%c", &mode, &level, &tail) != 2 || mode < 1 || level < 1) return std::nullopt;
    return std::pair{mode - 1, level};
}

namespace {

// The car the run drives: the stored one when it is unlocked, else the first car.
void ChooseCar() {
    // An empty name or a locked car falls back to the first car, which is unlocked and written to
    // the save as the current one.
    const std::string current = SaveController::CurrentCarName();
    if (!current.empty() && SaveController::IsCarUnlocked(current)) return;
    SaveController::UnlockCar(FlowScenes::FirstCarName);
    SaveController::SetCurrentCarName(FlowScenes::FirstCarName);
}

// One frame of the run. In a window it is shown, at the pace of real time so it can be watched.
void Step(platform::World& world, float dt) { platform::Application::Frame(world, dt, dt); }

// The reverse of ParseLevelArgument: mode id 1 and level number 5 give "2-5".
std::string LevelName(int modeId, int levelNumber) { return platform::Format("{0}-{1}", modeId + 1, levelNumber); }

// Whether the finish scene has paid the run: the win screen banks the
// rewards after its damage-bonus phase and the listing; the lose screen pays
// its consolation (perhaps nothing) as it opens.
bool Paid(int moneyBefore) {
    if (Wallet::Money() != moneyBefore) return true;
    if (auto* win = platform::FindObjectOfType<WinScreen>(); win && win->CurrentPhase() >= WinScreen::Phase::WaitingForButton)
        return true;
    return platform::FindObjectOfType<LoseScreen>() != nullptr;
}

// Frames run until the run is paid, for 30 s at most (the damage phase alone may take 11 s).
void WaitForPayment(platform::World& world, float dt, int moneyBefore) {
    const long frames = std::lround(30.0f / dt);
    for (long i = 0; i < frames && !Paid(moneyBefore) && !platform::Application::IsQuitting(); ++i) Step(world, dt);
}

}  // namespace

TrackAutopilot* AttachAutopilot(Controller& run) {
    UpgradableCarController* car = run.CurrentCar();
    if (!car) {
        Log::Error("Autopilot: the run has no car to drive");
        return nullptr;
    }
    auto* pilot = car->GetComponent<TrackAutopilot>();
    if (!pilot) {
        const std::string scene = run.GetGameObject().GetScene().Name();
        auto track = LevelTrack::Load(scene);
        if (!track) {
            Log::ErrorFormat("Autopilot: level {0} has no track for the driver", scene);
            return nullptr;
        }
        pilot = &car->GetGameObject().AddComponent<TrackAutopilot>();
        pilot->Plan = TrackPlan::Make(*track, static_cast<float>(run.MaxScore()));
        pilot->StopDistance = static_cast<float>(run.MaxScore()) + 60.0f;
    }
    pilot->SetEnabled(true);
    car->CarControl = static_cast<Velk::ICarControl*>(pilot);
    // A slingshot start: the driver pulls it half way and lets go, and drives from the
    // shot on (held in the cradle it would take itself for stuck).
    if (Slingshot* slingshot = Slingshot::Instance(); slingshot && !slingshot->IsShot()) {
        pilot->SetEnabled(false);
        platform::Ref<TrackAutopilot> held = pilot;
        slingshot->OnShot.Subscribe(*pilot, [held] {
            if (held) held->SetEnabled(true);
        });
        slingshot->AutoLaunch(1.5f);
    }
    return pilot;
}

void DetachAutopilot(UpgradableCarController& car) {
    auto* pilot = car.GetComponent<TrackAutopilot>();
    if (!pilot) return;
    pilot->SetEnabled(false);
    Velk::CarControllerInput* input = nullptr;
    if (Velk::PlayerController* player = Velk::PlayerController::Instance())
        for (const auto& entry : player->InitializeObjects)
            if ((input = dynamic_cast<Velk::CarControllerInput*>(entry.Get()))) break;
    // No player (the run has ended): nobody drives.
    if (input && input->Vehicle() == &car)
        car.CarControl = static_cast<Velk::ICarControl*>(input);
    else
        car.CarControl.Reset();
}

bool RunLevel(platform::World& world, int modeId, int levelNumber, float seconds, float dt, AutopilotReport& report,
              const std::function<void()>& afterFrame) {
    const auto wallStart = std::chrono::steady_clock::now();
    report = {};
    RivalsWatch::Last() = {};
    report.level = LevelName(modeId, levelNumber);
    report.levelRun = true;
    ChooseCar();
    // CRUMPLE_LEVEL_CAR=recommended: each level with the car it is built for,
    // unlocked for the run (a developer's check; it changes the save).
    if (const char* pick = std::getenv("CRUMPLE_LEVEL_CAR"); pick && std::string(pick) == "recommended") {
        const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
        if (modeId >= 0 && static_cast<std::size_t>(modeId) < modes.size() && levelNumber >= 1 &&
            static_cast<std::size_t>(levelNumber) <= modes[static_cast<std::size_t>(modeId)]->levels.size()) {
            const std::string car =
                ToString(modes[static_cast<std::size_t>(modeId)]->levels[static_cast<std::size_t>(levelNumber - 1)].recommendedCar);
            SaveController::UnlockCar(car);
            SaveController::SetCurrentCarName(car);
        }
    } else if (const auto& cars = Velk::B::GameSettings().AvailableVehicles;
               pick && *pick && std::find(cars.begin(), cars.end(), pick) != cars.end()) {
        // CRUMPLE_LEVEL_CAR=<car type>: that car, unlocked for the run.
        SaveController::UnlockCar(pick);
        SaveController::SetCurrentCarName(pick);
    } else if (pick && *pick) {
        Log::WarningFormat("CRUMPLE_LEVEL_CAR: no car \"{0}\"; driving the stored car", pick);
    }
    // The engine starts only once the keyboard hint was accepted; the driver has read it.
    SaveController::SetIsKeyboardHelperAccepted(true);
    const int moneyBefore = Wallet::Money();
    // Each run starts as it would in a fresh process (clocks at zero, the generator at
    // its seed; the physics starts a new world once the last scene's bodies are gone),
    // so the second level of a sequence replays as that level alone does.
    world.RestartClocks();
    platform::Random::InitState(platform::Random::Global().Seed());
    if (!StartScreen::StartLevel(modeId, levelNumber)) return false;

    // The scene loads at the next frame; the overlay a frame or two later hands the car over.
    Controller* controller = nullptr;
    for (int i = 0; i < 120 && !(controller && controller->CurrentCar()); ++i) {
        Step(world, dt);
        controller = Controller::Instance();
    }
    if (!controller || !controller->CurrentCar()) {
        Log::ErrorFormat("Level {0}: the run did not start", report.level);
        return false;
    }
    platform::Ref<Controller> run = controller;
    platform::Ref<UpgradableCarController> car = controller->CurrentCar();
    report.car = car->GetGameObject().Name();
    TrackAutopilot* driver = AttachAutopilot(*controller);
    if (!driver) return false;
    TrackAutopilot& pilot = *driver;
    const auto gearWatch = car->OnChangeGearAction.Subscribe(pilot, [&report](int) { ++report.gearChanges; });

    const double simStart = platform::Time::GameTime();
    Velk::TopSpeed topSpeed;
    const int maxScore = controller->MaxScore();
    const auto frames = static_cast<long>(std::ceil(seconds / dt));
    // CRUMPLE_LEVEL_TRACE=1 prints where the car is every half second.
    const char* traceEnv = std::getenv("CRUMPLE_LEVEL_TRACE");
    const bool trace = traceEnv != nullptr;
    // CRUMPLE_LEVEL_TRACE=2: every frame.
    const long traceEvery = trace && std::string(traceEnv) == "2" ? 1 : static_cast<long>(std::max(1.0f, 0.5f / dt));
    for (long i = 0; i < frames && run && !run->IsAtFinish() && !platform::Application::IsQuitting(); ++i) {
        Step(world, dt);
        if (afterFrame) afterFrame();
        // The speed the car held, not one step's reading (a contact pushing an overlap apart).
        if (car) report.topSpeedKmh = topSpeed.Add(car->CurrentSpeed() * Velk::C::KPHMult, dt);
        if (trace && car && i % traceEvery == 0) {
            const auto& t = car->GetTransform();
            const auto e = t.Rotation().EulerAngles();
            std::printf("  t %6.2f  x %6.2f  y %5.2f  z %7.2f  rot %4.0f %4.0f %4.0f  up %5.2f  %5.1f km/h  gear %d  pedals %.2f/%.2f  steer %5.2f  plan x %6.2f  backs %d\n",
                        platform::Time::GameTime() - simStart, t.Position().x, t.Position().y, t.Position().z, e.x, e.y, e.z, t.Up().y,
                        car->CurrentSpeed() * Velk::C::KPHMult, car->CurrentGear(), pilot.Acceleration(), pilot.BrakeReverse(),
                        pilot.Horizontal(), pilot.Plan.XAt(t.Position().z), pilot.Recoveries());
        }
    }
    if (car) car->OnChangeGearAction.Unsubscribe(gearWatch);
    report.simSeconds = platform::Time::GameTime() - simStart;
    if (!run) return false;
    const bool completed = run->IsAtFinish();
    // Rivals still on the track race on while the run's time lasts.
    if (completed)
        RivalsWatch::RaceOn([&] { Step(world, dt); }, frames - std::lround((platform::Time::GameTime() - simStart) / dt));
    const int best = std::min(run->BestScoreInThisIteration(), maxScore);
    // Out of time: the driver gives up through the finish button, as a player would.
    if (!completed) run->FinishClickHandler();
    for (int i = 0; i < 240 && !FinishController::Instance(); ++i) Step(world, dt);
    // The finish scene has stored the run; one more frame lets it settle.
    Step(world, dt);
    // Track coins are credited as they land (and the rest when the run ends): the
    // finish scene's payment is what comes on top of them.
    CoinsController* trackCoins = CoinsController::Instance();
    if (trackCoins) trackCoins->Settle();
    WaitForPayment(world, dt, moneyBefore + (trackCoins ? trackCoins->CoinsCredited() : 0));
    RivalsWatch::Snapshot();
    report.completed = completed;
    report.score = static_cast<float>(run ? run->BestScoreInThisIteration() : best);
    report.completion = maxScore > 0 ? 100.0f * static_cast<float>(best) / static_cast<float>(maxScore) : 0.0f;
    report.wallet = Wallet::Money();
    if (CoinsController* coins = CoinsController::Instance()) report.coinsPicked = coins->CoinsPicked();
    report.propsBroken = Breakable::BrokenCount();
    report.coins = report.wallet - moneyBefore;
    if (RewardsController* rewards = RewardsController::Instance())
        for (const auto& [reason, coins] : rewards->Rewards()) report.rewards.emplace_back(ToString(reason), coins);
    if (car) {
        report.damage = CarDamage(*car);
        if (CheckpointController* checkpoints = CheckpointController::Instance())
            report.checkpoints = checkpoints->PassedCount(*car);
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!FinishController::Instance()) {
        Log::ErrorFormat("Level {0}: the finish scene did not open", report.level);
        return false;
    }
    return true;
}

namespace {

// The result screens count up and slide in over about a second.
constexpr float kResultScreenSettleSeconds = 1.5f;

// The levels that exist, for a usage error: "1-1 to 1-8, 2-1 to 2-8".
std::string KnownLevels() {
    std::string known;
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    for (std::size_t m = 0; m < modes.size(); ++m) {
        const int count = static_cast<int>(modes[m]->levels.size());
        if (count == 0) continue;
        const int mode = static_cast<int>(m) + 1;
        known += (known.empty() ? "" : ", ") + platform::Format("{0}-1 to {0}-{1}", mode, count);
    }
    return known.empty() ? std::string("none") : known;
}

bool LevelExists(int modeId, int levelNumber) {
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    return modeId >= 0 && static_cast<std::size_t>(modeId) < modes.size() && levelNumber >= 1 &&
           static_cast<std::size_t>(levelNumber) <= modes[static_cast<std::size_t>(modeId)]->levels.size();
}

}  // namespace

int RunLevels(platform::World& world, const platform::CommandLineOptions& opt) {
    if (opt.level.empty()) return -1;
    if (opt.level == "TestTrack") return -1;
    std::vector<std::pair<int, int>> runs;
    if (opt.level == "all") {
        if (!opt.autopilot) {
            std::fprintf(stderr, "crumple: --level all needs --autopilot; a player plays one level, MODE-LEVEL\n");
            return 2;
        }
        const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
        for (std::size_t m = 0; m < modes.size(); ++m)
            for (std::size_t l = 0; l < modes[m]->levels.size(); ++l)
                runs.emplace_back(static_cast<int>(m), static_cast<int>(l) + 1);
    } else if (auto one = ParseLevelArgument(opt.level)) {
        if (!LevelExists(one->first, one->second)) {
            std::fprintf(stderr, "crumple: there is no level %s; the levels are %s\n", opt.level.c_str(),
                         KnownLevels().c_str());
            return 2;
        }
        runs.push_back(*one);
    } else {
        std::fprintf(stderr, "crumple: --level takes MODE-LEVEL (e.g. 1-3), all or TestTrack\n");
        return 2;
    }
    if (!opt.autopilot) {
        // The player plays the level: in a window with the keyboard, headless with nobody driving.
        SaveController::Init();
        ChooseCar();
        if (!StartScreen::StartLevel(runs[0].first, runs[0].second)) return 1;
        return -1;
    }
    if (opt.seconds <= 0.0f || !std::isfinite(opt.seconds)) {
        std::fprintf(stderr, "crumple: --autopilot needs --seconds S with S > 0\n");
        return 2;
    }
    const float dt = opt.frameTime > 0.0f ? opt.frameTime : 1.0f / 60.0f;
    SaveController::Init();
    bool allOk = true;
    platform::JsonValue reports = platform::JsonValue::MakeArray();
    for (auto [modeId, levelNumber] : runs) {
        AutopilotReport report;
        const bool ran = RunLevel(world, modeId, levelNumber, opt.seconds, dt, report);
        allOk = allOk && ran && report.completed;
        platform::JsonValue levelReport = report.ToJson();
        RivalsWatch::AddToReport(levelReport);
        reports.Push(std::move(levelReport));
        if (runs.size() > 1 || opt.report.empty())
            std::printf("level %-5s car %-13s completion %5.1f%%  score %5.0f  %-9s top %5.1f km/h  gears %3d  sim %6.1f s  wall %5.1f s%s\n",
                        report.level.c_str(), report.car.c_str(), report.completion, report.score,
                        report.completed ? "completed" : "not done", report.topSpeedKmh, report.gearChanges,
                        report.simSeconds, report.wallSeconds, ran ? "" : "  (could not run)");
        if (runs.size() > 1 || opt.report.empty())
            if (const std::string rivals = RivalsWatch::Summary(); !rivals.empty()) std::printf("      %s\n", rivals.c_str());
        std::fflush(stdout);
    }
    // --screenshot: the last level's finish scene, as the player sees it when the run ends.
    if (!opt.screenshot.empty()) {
        if (auto* render = world.GetSystem<platform::RenderSystem>()) {
            // Let the result screen's count-up and slide-in finish first (these frames are not drawn).
            for (float t = 0.0f; t < kResultScreenSettleSeconds && !platform::Application::IsQuitting(); t += dt)
                Step(world, dt);
            render->RequestScreenshot(opt.screenshot);
            Step(world, dt);
            if (platform::Application::IsQuitting()) allOk = false;  // not written
        }
    }
    if (!opt.report.empty()) {
        std::ofstream out(opt.report, std::ios::binary | std::ios::trunc);
        out << (runs.size() == 1 ? reports.AsArray()[0] : reports).Dump() << '\n';
        // A full disk shows only when the buffer reaches it.
        out.close();
        if (!out) {
            Log::ErrorFormat("Could not write the report to {0}", opt.report);
            return 1;
        }
    }
    return allOk ? 0 : 1;
}

}  // namespace Game
