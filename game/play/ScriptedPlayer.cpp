#include "game/play/ScriptedPlayer.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/play/LogErrors.h"
#include "game/play/PlayReport.h"
#include "game/play/PlayScript.h"
#include "game/play/ScreenQuery.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/StartScreen.h"
#include "game/drivers/TrackAutopilot.h"
#include "game/screens/KeyboardHelper.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Window.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "vehicle/ui/MobileUI.h"

#include <algorithm>
#include <cctype>
#include <map>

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
        return PlayReport::Run{std::move(failure), frames_, static_cast<double>(frames_) * dt_, rewards_, scheme_};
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
        if (const Velk::MobileUI* mobile = Velk::MobileUI::Active()) {
            std::string name = mobile->SelectedName();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!name.empty()) scheme_ = name;
        }
    }

    // An active element a finger can press by its object name (any case): a
    // touch control, the steering wheel, a button. Its centre, or why not.
    bool TouchTarget(const std::string& name, platform::Vector2& at, std::string& why, platform::Rect* rect = nullptr) {
        std::vector<std::string> names;
        for (platform::Graphic* g : world_.FindObjectsOfType<platform::Graphic>(false)) {
            if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
            const std::string& own = g->GetGameObject().Name();
            if (!ScreenQuery::SameIgnoringCase(own, name)) {
                names.push_back(own);
                continue;
            }
            at = g->GetRectTransform().ScreenRect().Center();
            if (rect) *rect = g->GetRectTransform().ScreenRect();
            auto* ui = platform::UISystem::Find();
            const auto hits = ui ? ui->RaycastAll(at) : std::vector<platform::RaycastResult>{};
            if (!hits.empty())
                for (platform::GameObject* o = hits.front().gameObject; o; o = o->ParentObject())
                    if (o == &g->GetGameObject()) return true;
            why = hits.empty() ? Format("nothing takes a touch at the centre of '{0}' (off screen?)", name)
                               : Format("'{0}' is covered: a touch on it would reach {1}", name,
                                        hits.front().gameObject->Name());
            return false;
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        why = Format("no active element a finger can press is named '{0}' (on screen: {1})", name, List(names));
        return false;
    }

    // Finger ids from 1 up (0 is the mouse acting as a touch), one per held element.
    int FreeFinger() const {
        for (int id = 1;; ++id) {
            bool used = false;
            for (const auto& [n, f] : fingers_) used = used || f.id == id;
            if (!used) return id;
        }
    }

    bool Touch(const PlayCommand& c, std::string& why) {
        platform::ScriptedInput* in = Input();
        if (!in) {
            why = "the game has no input system";
            return false;
        }
        const std::string key = Lower(c.argument);
        auto held = fingers_.find(key);
        if (!c.on) {
            if (held == fingers_.end()) {
                why = Format("no finger is on '{0}'", c.argument);
                return false;
            }
            in->TouchUp(held->second.id, held->second.at);
            fingers_.erase(held);
            Frame();
            return true;
        }
        if (held != fingers_.end()) {
            why = Format("a finger is already on '{0}'", c.argument);
            return false;
        }
        platform::Vector2 at;
        if (!TouchTarget(c.argument, at, why)) return false;
        const int id = FreeFinger();
        in->TouchDown(id, at);
        fingers_[key] = Finger{id, at};
        Frame();
        return true;
    }

    // The finger on the first element (put down there first when none is)
    // moves to the second over a few frames and stays down there.
    bool Slide(const PlayCommand& c, std::string& why) {
        platform::ScriptedInput* in = Input();
        if (!in) {
            why = "the game has no input system";
            return false;
        }
        platform::Vector2 to;
        if (!TouchTarget(c.target, to, why)) return false;
        const std::string from = Lower(c.argument);
        if (!fingers_.count(from)) {
            PlayCommand down = c;
            down.kind = K::Touch;
            down.on = true;
            if (!Touch(down, why)) return false;
        }
        Finger f = fingers_[from];
        fingers_.erase(from);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            in->TouchMove(f.id, f.at + (to - f.at) * t);
            Frame();
        }
        f.at = to;
        fingers_[Lower(c.target)] = f;
        return true;
    }

    // The finger on the element (put down on its rim, at the top, when none is) goes
    // round the element's centre by the command's degrees, clockwise for positive,
    // and stays down there: a hand turning the steering wheel.
    bool SwipeArc(const PlayCommand& c, std::string& why) {
        platform::ScriptedInput* in = Input();
        if (!in) {
            why = "the game has no input system";
            return false;
        }
        platform::Vector2 centre;
        platform::Rect rect;
        if (!TouchTarget(c.argument, centre, why, &rect)) return false;
        const float rim = 0.4f * std::min(rect.width, rect.height);
        if (!(rim > 0.0f)) {
            why = Format("'{0}' has no size to go round", c.argument);
            return false;
        }
        const std::string key = Lower(c.argument);
        const platform::Vector2 top = centre + platform::Vector2{0, rim};
        Finger f;
        if (auto held = fingers_.find(key); held != fingers_.end()) {
            f = held->second;
            // A finger on the middle has no angle to turn from: out to the rim first.
            if ((f.at - centre).Magnitude() < 0.25f * rim) {
                f.at = top;
                in->TouchMove(f.id, f.at);
                Frame();
            }
        } else {
            // The rim must take the touch too, not only the centre.
            auto* ui = platform::UISystem::Find();
            const auto hits = ui ? ui->RaycastAll(top) : std::vector<platform::RaycastResult>{};
            bool reaches = false;
            for (platform::GameObject* o = hits.empty() ? nullptr : hits.front().gameObject; o && !reaches;
                 o = o->ParentObject())
                reaches = ScreenQuery::SameIgnoringCase(o->Name(), c.argument);
            if (!reaches) {
                why = Format("the rim of '{0}' is covered: a touch there would reach {1}", c.argument,
                             hits.empty() ? std::string("nothing") : hits.front().gameObject->Name());
                return false;
            }
            f = Finger{FreeFinger(), top};
            in->TouchDown(f.id, f.at);
            fingers_[key] = f;
            Frame();
        }
        // Angles from straight up, clockwise; steps of at most 30 degrees so the
        // turn between two frames is never taken the short way round.
        const platform::Vector2 from = f.at - centre;
        const float radius = from.Magnitude();
        const float start = std::atan2(from.x, from.y);
        const long steps = std::max(FramesFor(c.seconds), static_cast<long>(std::ceil(std::fabs(c.degrees) / 30.0f)));
        for (long i = 1; i <= steps; ++i) {
            const float a = start + c.degrees * platform::Mathf::Deg2Rad * static_cast<float>(i) / static_cast<float>(steps);
            f.at = centre + platform::Vector2{std::sin(a), std::cos(a)} * radius;
            in->TouchMove(f.id, f.at);
            Frame();
        }
        fingers_[key] = f;
        return true;
    }

    // The quantity until-car watches, of the player's car.
    static float CarValue(const UpgradableCarController& car, PlayCommand::CarQuantity q) {
        const auto& t = car.GetTransform();
        switch (q) {
            case PlayCommand::CarQuantity::Speed: return car.CurrentSpeed() * 3.6f;
            // Metres down the track, as the score counts them.
            case PlayCommand::CarQuantity::Distance: return t.Position().z;
            case PlayCommand::CarQuantity::X: return t.Position().x;
            case PlayCommand::CarQuantity::Heading: {
                const platform::Vector3 f = t.Forward();
                return std::atan2(f.x, f.z) * platform::Mathf::Rad2Deg;
            }
        }
        return std::nanf("");
    }

    // Frames run until the player's car meets the condition, at most the command's seconds.
    bool UntilCar(const PlayCommand& c, std::string& why) {
        std::optional<float> last;
        for (long i = FramesFor(c.seconds);; --i) {
            Controller* run = Controller::Instance();
            if (const auto* car = run ? run->CurrentCar() : nullptr) {
                const float value = CarValue(*car, c.quantity);
                if (PlayScript::Holds(c, value)) return true;
                last = value;
            }
            if (i <= 0 || platform::Application::IsQuitting()) break;
            Frame();
        }
        why = last ? Format("after {0} s the car's {1} is {2}", c.seconds, PlayScript::Name(c.quantity),
                            Format("{0}", std::round(*last * 10.0f) / 10.0f))
                   : Format("no level car was driven in {0} s", c.seconds);
        return false;
    }

    bool Tilt(const PlayCommand& c, std::string& why) {
        platform::ScriptedInput* in = Input();
        if (!in) {
            why = "the game has no input system";
            return false;
        }
        // Roll in degrees as the tilt steering reads it: x = degrees / 90 g.
        const float x = c.degrees / 90.0f;
        in->SetAcceleration({x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))});
        Frame();
        return true;
    }

    static std::string Lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
        return s;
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
            case K::Touch: return Touch(c, why);
            case K::Slide: return Slide(c, why);
            case K::Tilt: return Tilt(c, why);
            case K::SwipeArc: return SwipeArc(c, why);
            case K::UntilCar: return UntilCar(c, why);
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
    std::string scheme_;
    struct Finger {
        int id = 1;
        platform::Vector2 at;
    };
    std::map<std::string, Finger> fingers_;  // by the lower-case name of the element under it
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
