#include "game/play/ScriptedPlayer.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/play/LogErrors.h"
#include "game/play/PlayReport.h"
#include "game/play/PlayScript.h"
#include "game/play/ScreenQuery.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/StartScreen.h"
#include "game/scenes/TrackAutopilot.h"
#include "game/screens/KeyboardHelper.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Window.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Selectable.h"

namespace Game {

using platform::Format;
using K = PlayCommand::Kind;

namespace {

std::optional<PlayScript> g_script;

std::string List(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

class Player {
public:
    Player(platform::World& world, const PlayScript& script, float dt) : world_(world), script_(script), dt_(dt) {}

    // The failure of the first line that failed; empty when all passed.
    std::string Play() {
        for (const PlayCommand& c : script_.commands) {
            std::string why;
            if (!Do(c, why)) return script_.Where(c, why);
            if (platform::Application::IsQuitting()) return script_.Where(c, "the game quit");
        }
        return {};
    }

    PlayReport::Run Played(std::string failure) const {
        return PlayReport::Run{std::move(failure), frames_, static_cast<double>(frames_) * dt_, rewards_};
    }

private:
    long FramesFor(float seconds) const { return std::lround(seconds / dt_); }

    // One frame of the game, as the main loop runs it.
    void Frame() {
        Drive();
        platform::Window* window = platform::Application::MainWindow();
        if (window) {
            if (!window->PumpEvents()) platform::Application::Quit(0);
            window->Clear(0.36f, 0.52f, 0.72f);
        }
        world_.Tick(dt_);
        if (window) window->Present();
        ++frames_;
        // The win screen's list, kept for the report after the finish scene is gone.
        if (RewardsController* rewards = RewardsController::Instance(); rewards && !rewards->Rewards().empty())
            rewards_ = rewards->Rewards();
    }

    platform::ScriptedInput* Input() {
        if (!input_ || platform::InputSystem::Current() != system_) {
            system_ = platform::InputSystem::Current();
            input_ = system_ ? std::make_unique<platform::ScriptedInput>(*system_) : nullptr;
        }
        return input_.get();
    }

    // A press and release of the left button at a point, as a mouse gives them.
    bool Click(platform::Vector2 at) {
        platform::ScriptedInput* in = Input();
        if (!in) return false;
        in->MoveMouse(at);
        in->MouseButton(0, true);
        in->MouseButton(0, false);
        return true;
    }

    // The control `name` can be tapped now: its centre, or why not.
    bool TapTarget(const std::string& name, platform::Vector2& at, std::string& why) {
        const auto found = ScreenQuery::Find(name);
        if (found.empty()) {
            why = Format("no active, interactable control is named or labelled '{0}' (on screen: {1})", name,
                         List(ScreenQuery::TappableNames()));
            return false;
        }
        std::string instead;
        for (platform::Selectable* s : found)
            if (ScreenQuery::Reaches(*s, at, instead)) return true;
        why = instead == "nothing"
                  ? Format("nothing takes a tap at the centre of '{0}' (off screen?)", name)
                  : Format("'{0}' is covered: a tap on it would reach {1}", name, instead);
        return false;
    }

    bool Tap(const std::string& name, std::string& why) {
        platform::Vector2 at;
        if (!TapTarget(name, at, why)) return false;
        if (!Click(at)) {
            why = "the game has no input system";
            return false;
        }
        Frame();
        return true;
    }

    // The computer driver, while it is on: at the wheel of every level's car,
    // past the keyboard hint as a player gets past it.
    void Drive() {
        if (!autopilot_) return;
        Controller* run = Controller::Instance();
        if (!run || !run->CurrentCar()) return;
        if (drivenRun_.Get() != run) {
            drivenRun_ = run;
            AttachAutopilot(*run);
        }
        for (KeyboardHelper* hint : world_.FindObjectsOfType<KeyboardHelper>(false)) {
            platform::Vector2 at;
            std::string instead;
            if (hint->acceptAndCloseBtn && ScreenQuery::Reaches(*hint->acceptAndCloseBtn, at, instead))
                Click(at);
            else
                SaveController::SetIsKeyboardHelperAccepted(true);
        }
    }

    void Autopilot(bool on) {
        autopilot_ = on;
        if (on) return;  // the next frame puts it on
        Controller* run = drivenRun_.Get();
        if (run && run->CurrentCar()) DetachAutopilot(*run->CurrentCar());
        drivenRun_ = nullptr;
    }

    bool Screenshot(const std::string& path, std::string& why) {
        auto* render = world_.GetSystem<platform::RenderSystem>();
        if (!render || std::string(render->Backend().Name()) == "null") {
            why = "nothing is rendered in this run (no GL; headless runs render with SDL_VIDEODRIVER=offscreen)";
            return false;
        }
        std::optional<bool> written;
        const auto sub = render->screenshotDone.Subscribe([&written](bool ok) { written = ok; });
        render->RequestScreenshot(path);
        Frame();
        render->screenshotDone.Unsubscribe(sub);
        if (written.value_or(false)) return true;
        why = "the picture could not be written";
        return false;
    }

    bool Do(const PlayCommand& c, std::string& why) {
        switch (c.kind) {
            case K::Wait:
                for (long i = FramesFor(c.seconds); i > 0 && !platform::Application::IsQuitting(); --i) Frame();
                return true;
            case K::UntilScene: {
                for (long i = FramesFor(c.seconds);; --i) {
                    if (ScreenQuery::SameIgnoringCase(world_.ActiveScene().Name(), c.argument)) return true;
                    if (i <= 0 || platform::Application::IsQuitting()) break;
                    Frame();
                }
                why = Format("the scene is still '{0}' after {1} s", world_.ActiveScene().Name(), c.seconds);
                return false;
            }
            case K::Tap: return Tap(c.argument, why);
            case K::UntilTap: {
                platform::Vector2 at;
                for (long i = FramesFor(c.seconds);; --i) {
                    if (TapTarget(c.argument, at, why)) return Tap(c.argument, why);
                    if (i <= 0 || platform::Application::IsQuitting()) break;
                    Frame();
                }
                why = Format("after {0} s, {1}", c.seconds, why);
                return false;
            }
            case K::Key: {
                platform::ScriptedInput* in = Input();
                if (!in) {
                    why = "the game has no input system";
                    return false;
                }
                if (c.on) in->Press(c.key);
                else in->Release(c.key);
                Frame();
                return true;
            }
            case K::Autopilot: Autopilot(c.on); return true;
            case K::ExpectText:
                if (ScreenQuery::AnyTextContains(c.argument)) return true;
                why = Format("no text on screen contains '{0}'", c.argument);
                return false;
            case K::Screenshot: return Screenshot(c.argument, why);
            case K::OpenLevel:
                if (!StartScreen::StartLevel(c.modeId, c.levelNumber)) {
                    why = "there is no such level";
                    return false;
                }
                Frame();
                return true;
        }
        why = "not understood";
        return false;
    }

    platform::World& world_;
    const PlayScript& script_;
    const float dt_;
    long frames_ = 0;
    std::vector<std::pair<RewardReason, int>> rewards_;
    bool autopilot_ = false;
    platform::Ref<Controller> drivenRun_;
    platform::InputSystem* system_ = nullptr;
    std::unique_ptr<platform::ScriptedInput> input_;
};

}  // namespace

int ScriptedPlayer::CheckOptions(const platform::CommandLineOptions& options) {
    if (options.play.empty()) return -1;
    if (options.autopilot || !options.carTest.empty() || !options.crashTest.empty()) {
        std::fprintf(stderr, "crumple: --play plays on its own; leave out --autopilot, --car-test and --crash-test\n");
        return 2;
    }
    std::string error;
    g_script = PlayScript::Load(options.play, &error);
    if (!g_script) {
        std::fprintf(stderr, "crumple: %s\n", error.c_str());
        return 2;
    }
    LogErrors::Start(LogErrors::ParseLevel(options.logLevel));
    return -1;
}

bool ScriptedPlayer::RendersHeadless(const platform::CommandLineOptions& options) {
    return !options.play.empty() && g_script && g_script->Has(K::Screenshot);
}

int ScriptedPlayer::Run(platform::World& world, const platform::CommandLineOptions& options) {
    if (options.play.empty()) return -1;
    if (!g_script && CheckOptions(options) >= 0) return 2;
    const float dt = options.frameTime > 0.0f ? options.frameTime : 1.0f / 60.0f;
    Player player(world, *g_script, dt);
    const std::string failure = player.Play();
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    if (!options.report.empty()) {
        const auto report = PlayReport::Collect(LogErrors::Errors(), player.Played(failure));
        if (!PlayReport::Write(options.report, report)) return 1;
    }
    return failure.empty() ? 0 : 1;
}

}  // namespace Game
