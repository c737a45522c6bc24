// The UI showcase in a real window, played with mouse events pushed into the
// window system's queue: the whole road from the window's event pump through
// the input system to the UI, once with the desktop mouse and once with the
// mouse standing in for a finger (--mobile).
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/EngineSetup.h"
#include "app/UIShowcaseScene.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Runs one action per frame, from the end of a frame, so pushed events are
// pumped at the start of the next one.
class FrameScript final : public EngineSystem {
public:
    // Filled completely before the loop starts. No step appends to it, as growing the vector could
    // move the function that is running.
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    // Once the list is used up this does nothing, and the application keeps running until a step
    // has called Quit.
    void OnFrameEnd() override {
        if (next < steps.size()) steps[next++]();
    }
};

// UI pixels (origin bottom-left) to window coordinates (origin top-left).
struct Pointer {
    // Builds the event SDL would deliver for the main window. The y axis is flipped, so a UI y of
    // 100 in a 720 high window becomes 620, and fractions are cut to whole pixels. Motion events
    // also carry the distance from the previous motion, which is why the last position is
    // remembered. Button events leave it alone, since the scripts move to a spot before pressing
    // or releasing there.
    void Push(Uint32 type, Vector2 ui, bool held) {
        Window* w = Application::MainWindow();
        int winW = 0, winH = 0;
        SDL_GetWindowSize(w->Handle(), &winW, &winH);
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(ui.x), y = winH - static_cast<int>(ui.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(w->Handle());
            e.motion.state = held ? SDL_BUTTON_LMASK : 0;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = x - lastX;
            e.motion.yrel = y - lastY;
            lastX = x;
            lastY = y;
        } else {
            e.button.windowID = SDL_GetWindowID(w->Handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // SDL counts a wheel turn towards the user as negative, and the cast drops fractions of a
    // notch.
    void Wheel(float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(Application::MainWindow()->Handle());
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }
    int lastX = 0, lastY = 0;
};

// Gives null when no object has that name or the object lacks a T. CentreOf accepts that null; the
// steps that dereference the result directly rely on the scene having the object.
template <typename T>
T* Named(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// A null component gives (0, 0), the bottom-left corner of the screen, so a missing target shows
// up as a failed expectation and not as a crash.
Vector2 CentreOf(const Component* c) {
    return c ? c->GetGameObject().GetComponent<RectTransform>()->ScreenRect().Center() : Vector2::zero;
}

// Values noted by the steps while the application runs and checked after Run has returned, so the
// checks touch no scene object. The volumes start at -1, which is neither the expected 7 nor 0, so
// a reading that was not taken fails its check.
struct Observed {
    bool ran = false;
    int playClicks = 0;
    std::string richBefore, richAfter;
    bool soundBefore = false, soundAfter = false;
    float volumeBefore = -1, volumeAfter = -1;
    float listBefore = 0, listAfterDrag = 0, listAfterWheel = 0;
    int rowClicks = 0;
};

class ShowcaseWindow : public ::testing::TestWithParam<bool> {};

// Three stages: the setup hooks add the FrameScript and fill it, Application::Run plays it through
// the normal loop, and the expectations then compare what the steps stored in `seen`.
TEST_P(ShowcaseWindow, ClicksTogglesSliderDragsAndListScrollsAct) {
    const bool mobile = GetParam();
    const std::string shot =
        (std::filesystem::temp_directory_path() / (mobile ? "ui-window-mobile.png" : "ui-window.png")).string();
    const std::string data = (std::filesystem::temp_directory_path() / "crumple-ui-window-data").string();
    // A picture left by an earlier run would satisfy the check for the file at the end.
    std::filesystem::remove(shot);
    Observed seen;
    Pointer mouse;
    FrameScript* script = nullptr;

    GameSetup setup;
    // Has to run before customRun, which dereferences `script`. The pointer is not owning: the
    // world keeps the system.
    setup.addSystems = [&](World& world, const CommandLineOptions& opt) {
        crumple::AddEngineSystems(world, opt);
        script = &world.AddSystem(std::make_unique<FrameScript>());
    };
    setup.registerScenes = crumple::RegisterUIShowcaseScene;
    // Queues the steps and returns before any of them runs. Steps may therefore hold references to
    // `mouse`, `seen` and `shot`, which live in the test body, but must copy anything local to
    // this lambda, such as `where`, `from` and `start`.
    setup.customRun = [&](World&, const CommandLineOptions&) {
        auto& s = script->steps;
        auto wait = [&s](int frames) {
            for (int i = 0; i < frames; ++i) s.push_back([] {});
        };
        // Move, press and release fall in separate frames, so the UI sees each state for a frame.
        // The target is a function because positions are unknown until the canvas has been laid
        // out; it is asked again for each event.
        auto click = [&](std::function<Vector2()> where) {
            s.push_back([&mouse, where] { mouse.Push(SDL_MOUSEMOTION, where(), false); });
            s.push_back([&mouse, where] { mouse.Push(SDL_MOUSEBUTTONDOWN, where(), true); });
            s.push_back([&mouse, where] { mouse.Push(SDL_MOUSEBUTTONUP, where(), false); });
            wait(2);
        };
        // A press at `from`, moved in even steps to from + by, then released.
        auto drag = [&](std::function<Vector2()> from, Vector2 by, int steps) {
            // The start is measured once, when the drag begins, and shared by the later steps.
            // Asking again would chase a target such as the slider knob, which moves with the
            // pointer.
            auto start = std::make_shared<Vector2>();
            s.push_back([&mouse, from, start] {
                *start = from();
                mouse.Push(SDL_MOUSEMOTION, *start, false);
            });
            s.push_back([&mouse, start] { mouse.Push(SDL_MOUSEBUTTONDOWN, *start, true); });
            // Eight steps over -400 pixels move the pointer 50 pixels a frame. The last step lands
            // exactly on the release point.
            for (int i = 1; i <= steps; ++i)
                s.push_back([&mouse, start, by, i, steps] {
                    mouse.Push(SDL_MOUSEMOTION, *start + by * (static_cast<float>(i) / steps), true);
                });
            s.push_back([&mouse, start, by] { mouse.Push(SDL_MOUSEBUTTONUP, *start + by, false); });
            wait(2);
        };

        wait(5);  // the first frames lay the canvas out
        s.push_back([&] {
            seen.ran = true;
            Named<Button>("play")->onClick.Subscribe([&seen] { ++seen.playClicks; });
            // Subscribes to the rows as well, so that the drag across the list can later be shown
            // to have clicked none of them.
            for (Button* row : World::Current().FindObjectsOfType<Button>())
                if (row->GetGameObject().Name() == "row") row->onClick.Subscribe([&seen] { ++seen.rowClicks; });
            seen.richBefore = GameObject::Find("rich text")->GetComponentInChildren<Text>()->GetText();
            seen.soundBefore = Named<Toggle>("ui.sound")->IsOn();
            seen.volumeBefore = Named<Slider>("volume")->Value();
        });
        click([] { return CentreOf(Named<Button>("play")); });
        s.push_back([&] { seen.richAfter = GameObject::Find("rich text")->GetComponentInChildren<Text>()->GetText(); });
        click([] { return CentreOf(Named<Toggle>("ui.sound")); });
        s.push_back([&] { seen.soundAfter = Named<Toggle>("ui.sound")->IsOn(); });
        // The knob to past the left end of the track.
        drag([] { return CentreOf(Named<Slider>("volume")->handleRect.Get()); }, {-400, 0}, 8);
        // The list position is read here, before its drag, as the baseline for the distance check.
        s.push_back([&] {
            seen.volumeAfter = Named<Slider>("volume")->Value();
            seen.listBefore = Named<ScrollRect>("list")->content->AnchoredPosition().y;
        });
        // Drag the list up by 240 pixels from a row: the rows move, the row is not clicked.
        drag([] { return CentreOf(Named<ScrollRect>("list")); }, {0, 240}, 8);
        wait(30);  // the fling settles
        s.push_back([&] {
            seen.listAfterDrag = Named<ScrollRect>("list")->content->AnchoredPosition().y;
            mouse.Wheel(-3);  // three notches towards the end of the list
        });
        wait(2);
        s.push_back([&] {
            seen.listAfterWheel = Named<ScrollRect>("list")->content->AnchoredPosition().y;
            // The request is followed by three more frames, so the picture can be rendered and
            // stored before Quit ends the loop.
            RenderSystem::Current()->RequestScreenshot(shot);
        });
        wait(3);
        s.push_back([] { Application::Quit(0); });
        return -1;  // the usual loop plays the script
    };

    // The script is 83 steps long, one per frame, so it reaches its own Quit well inside the 400
    // frames. The fixed frame time keeps the fling and the waits the same on each machine. `data`
    // has to outlive Run, as the list holds its raw character pointer.
    std::vector<const char*> argv = {"crumple", "--scene", "UIShowcase", "--frame-time", "0.0166667",
                                     "--frames", "400", "--data-dir", data.c_str(),
                                     "--content-dir", CRUMPLE_CONTENT_DIR, "--log-level", "warning"};
    if (mobile) argv.push_back("--mobile");
    const int code = Application::Run(static_cast<int>(argv.size()), argv.data(), setup);
    // Without a window the loop does not reach the first real step, and `ran` stays false; the
    // checks below would then fail for want of a display.
    if (!seen.ran) GTEST_SKIP() << "no window here (exit code " << code << ")";
    EXPECT_EQ(code, 0);

    EXPECT_EQ(seen.playClicks, 1) << "one press and release is one click";
    EXPECT_NE(seen.richBefore, seen.richAfter) << "Play adds coins";
    EXPECT_NE(seen.richAfter.find("1,350"), std::string::npos) << seen.richAfter;
    EXPECT_TRUE(seen.soundBefore);
    EXPECT_FALSE(seen.soundAfter) << "a click turns the toggle off";
    EXPECT_EQ(seen.volumeBefore, 7.0f);
    EXPECT_EQ(seen.volumeAfter, 0.0f) << "dragging the knob past the start gives the minimum";
    EXPECT_GT(seen.listAfterDrag, seen.listBefore + 200.0f) << "the content follows the drag (and flings on)";
    EXPECT_EQ(seen.rowClicks, 0) << "a drag over a row is no click";
    // Scrolling towards the end raises the content, so a wheel value of -3 must increase y.
    EXPECT_NEAR(seen.listAfterWheel - seen.listAfterDrag, 90.0f, 1.0f) << "three notches of 30 units";
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Pointers, ShowcaseWindow, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "MouseAsTouch" : "Mouse"); });

}  // namespace
