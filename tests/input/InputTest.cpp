#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace platform;

namespace {
// script is built from system, so system has to stay declared first: members are constructed in
// declaration order. googletest makes a new fixture for each test, so bindings, held keys and
// schedules start afresh.
struct InputFixture : ::testing::Test {
    InputSystem system;
    ScriptedInput script{system};
};
}  // namespace

// The down and up edges each last one frame, while GetKey stays true from the press until the
// frame that sees the release.
TEST_F(InputFixture, KeyPressReadsAsDownForExactlyOneFrame) {
    script.Press(KeyCode::Space);
    system.BeginFrame(1 / 60.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    system.BeginFrame(1 / 60.0f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    script.Release(KeyCode::Space);
    system.BeginFrame(1 / 60.0f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    system.BeginFrame(1 / 60.0f);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

// Press and release both arrive before a single BeginFrame. The two edges are still reported in
// that frame, but GetKey is false because the key has ended up released.
TEST_F(InputFixture, TapBetweenFramesIsNotLost) {
    script.Tap(KeyCode::E);
    system.BeginFrame(1 / 60.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
    system.BeginFrame(1 / 60.0f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
}

struct AxisCase {
    const char* what;
    float sensitivity, gravity;
    bool snap;
    // The length of the list is also the number of frames the case runs; its last entry is the raw
    // axis value expected at the end.
    std::vector<int> keys;  // per frame: +1 positive held, -1 negative held, 0 none
    float expected;
};

TEST_F(InputFixture, KeyAxisFollowsSensitivityGravityAndSnap) {
    // At 0.1 s a frame, a sensitivity of 3 moves the axis 0.3 per frame, so four held frames reach
    // 1.2, clamped to 1. From there one frame at gravity 2 gives 0.8, and the opposite key gives 1
    // - 0.3 = 0.7, or 0 - 0.3 = -0.3 with snap.
    const float dt = 0.1f;
    const AxisCase cases[] = {
        {"rises at sensitivity per second", 3, 3, false, {1}, 0.3f},
        {"saturates at 1", 3, 3, false, {1, 1, 1, 1, 1}, 1.0f},
        {"falls at gravity with no key", 3, 2, false, {1, 1, 1, 1, 0}, 0.8f},
        {"returns to 0 and stays", 3, 5, false, {1, 0, 0, 0}, 0.0f},
        {"without snap reverses gradually", 3, 3, false, {1, 1, 1, 1, -1}, 0.7f},
        {"with snap jumps through 0", 3, 3, true, {1, 1, 1, 1, -1}, -0.3f},
        {"zero sensitivity never moves", 0, 3, false, {1, 1}, 0.0f},
    };
    for (const AxisCase& c : cases) {
        AxisBinding b;
        b.name = "Test";
        b.positive = KeyCode::RightArrow;
        b.negative = KeyCode::LeftArrow;
        b.sensitivity = c.sensitivity;
        b.gravity = c.gravity;
        b.snap = c.snap;
        // The axis has to start at 0 again with new bindings: the last case has zero sensitivity
        // and expects 0 right after a case that ended at -0.3.
        system.SetBindings({b}, {});
        // The system is shared by all cases, so a key left held by the previous one must be let
        // go. No frame runs in between; the first BeginFrame of the case sees the releases
        // together with its own presses.
        script.Release(KeyCode::RightArrow);
        script.Release(KeyCode::LeftArrow);
        for (int k : c.keys) {
            // The comma operator keeps both calls under the one if. The opposite key is released
            // so that only one direction is held at a time.
            if (k > 0) script.Press(KeyCode::RightArrow), script.Release(KeyCode::LeftArrow);
            if (k < 0) script.Press(KeyCode::LeftArrow), script.Release(KeyCode::RightArrow);
            if (k == 0) script.Release(KeyCode::LeftArrow), script.Release(KeyCode::RightArrow);
            system.BeginFrame(dt);
        }
        EXPECT_NEAR(Input::GetAxis("Test"), c.expected, 1e-4f) << c.what;
        // The raw value skips the smoothing: in the case that reverses without snap it is already
        // -1 while GetAxis still reads 0.7.
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Test"), static_cast<float>(c.keys.back())) << c.what;
    }
}

TEST_F(InputFixture, ControllerDeadZoneRescalesToFullRange) {
    AxisBinding b;
    b.name = "Steer";
    b.source = AxisBinding::Source::Controller;
    b.controllerAxis = 0;
    b.dead = 0.2f;
    b.sensitivity = 1;
    system.SetBindings({b}, {});
    // What lies beyond the dead zone is stretched over the full range, with the sign kept: 0.6
    // gives (0.6 - 0.2) / (1 - 0.2) = 0.5. An input of exactly 0.2 still reads 0, so the output
    // does not jump at the edge.
    const std::pair<float, float> table[] = {{0.1f, 0.0f}, {0.2f, 0.0f}, {0.6f, 0.5f}, {1.0f, 1.0f}, {-0.6f, -0.5f}};
    for (auto [in, out] : table) {
        script.ControllerAxis(0, in);
        system.BeginFrame(0.016f);
        EXPECT_NEAR(Input::GetAxis("Steer"), out, 1e-5f) << "stick at " << in;
    }
}

TEST_F(InputFixture, BindingsFromContentLoadAndDriveButtons) {
    ASSERT_TRUE(system.LoadBindings(std::string(CRUMPLE_CONTENT_DIR) + "/input.json"));
    EXPECT_TRUE(Input::HasAxis("Horizontal"));
    EXPECT_TRUE(Input::HasAxis("Steer"));
    script.Press(KeyCode::Space);
    system.BeginFrame(0.016f);
    // In the shipped bindings the one Space press drives both HandBrake and Jump.
    EXPECT_TRUE(Input::GetButtonDown("HandBrake"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    script.Press(KeyCode::D);
    system.BeginFrame(0.1f);
    // Only the direction is checked, so the test does not depend on the exact sensitivity in the
    // content file.
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.0f);
}

// The three texts fail for different reasons: an unknown key name, a string where a number
// belongs, and text that is not JSON. Each load returns false and logs one error.
TEST_F(InputFixture, MalformedBindingsNameTheField) {
    LogCapture capture;
    EXPECT_FALSE(system.LoadBindingsFromString(R"({"axes": [{"name": "X", "positive": "nokey"}]})", "bad.json"));
    EXPECT_FALSE(system.LoadBindingsFromString(R"({"axes": [{"name": "X", "gravity": "fast"}]})", "bad.json"));
    EXPECT_FALSE(system.LoadBindingsFromString("{not json", "bad.json"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    EXPECT_TRUE(capture.Contains("bad.json"));
}

// An unbound name reads as 0 or false. The axis and the button query share the name, and together
// they log a single error.
TEST_F(InputFixture, UnknownAxisReadsZeroWithAnError) {
    LogCapture capture;
    EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
    EXPECT_FALSE(Input::GetButton("NoSuchAxis"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);  // reported once per name
}

// A held mouse button goes through the phases of a finger. The delta is the movement since the
// previous frame, here (110 - 100, 190 - 200) = (10, -10).
TEST_F(InputFixture, MouseActsAsOneTouchOnMobile) {
    system.mouseAsTouch = true;
    script.MoveMouse({100, 200});
    script.MouseButton(0, true);
    system.BeginFrame(0.016f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
    system.BeginFrame(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    script.MoveMouse({110, 190});
    system.BeginFrame(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -10}));
    script.MouseButton(0, false);
    // The ended touch can still be read in the frame of the release; it leaves the count one frame
    // later.
    system.BeginFrame(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    system.BeginFrame(0.016f);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// The frame's mouse and touch changes stay in order for the UI to replay:
// a press and release within one frame are both kept; repeats that change
// nothing are not; the next frame starts empty.
TEST_F(InputFixture, PointerEventsKeepTheFramesChangesInOrder) {
    using T = InputEvent::Type;
    auto kinds = [&] {
        std::vector<std::pair<T, int>> out;
        for (const InputEvent& e : system.PointerEvents()) out.emplace_back(e.type, e.type == T::MouseButton ? e.down : e.index);
        return out;
    };
    script.MoveMouse({10, 20});
    script.MouseButton(0, true);
    script.MouseButton(0, true);  // already held
    script.MouseButton(0, false);
    script.TouchDown(4, {50, 60});
    script.TouchDown(4, {51, 60});  // already down
    script.TouchUp(4, {52, 60});
    script.TouchMove(4, {53, 60});  // lifted: no move
    script.TouchUp(7, {0, 0});      // never down
    const auto before = system.FrameNumber();
    system.BeginFrame(0.016f);
    EXPECT_EQ(system.FrameNumber(), before + 1);
    EXPECT_EQ(kinds(), (std::vector<std::pair<T, int>>{{T::MouseMove, 0}, {T::MouseButton, 1}, {T::MouseButton, 0},
                                                        {T::TouchDown, 4}, {T::TouchUp, 4}}));
    ASSERT_EQ(system.PointerEvents().size(), 5u);
    EXPECT_EQ(system.PointerEvents()[2].position, (Vector2{10, 20}));  // the button where the mouse was
    EXPECT_EQ(system.PointerEvents()[4].position, (Vector2{52, 60}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    system.BeginFrame(0.016f);
    EXPECT_TRUE(system.PointerEvents().empty());

    // Mirrored as a touch, the left button is finger 0 and only that.
    system.mouseAsTouch = true;
    script.MouseButton(0, true);
    script.MouseButton(0, false);
    system.BeginFrame(0.016f);
    EXPECT_EQ(kinds(), (std::vector<std::pair<T, int>>{{T::TouchDown, 0}, {T::TouchUp, 0}}));
}

TEST_F(InputFixture, TiltKeysEmulateTheAccelerometer) {
    EXPECT_NEAR(Input::Acceleration().z, -1.0f, 1e-6f);
    script.Press(KeyCode::RightBracket);
    // Sixty frames make up one second, long enough for the emulated tilt to settle at 0.5.
    for (int i = 0; i < 60; ++i) system.BeginFrame(1 / 60.0f);
    EXPECT_NEAR(Input::Acceleration().x, 0.5f, 1e-4f);
    // The bracket key is still held at this point, so the sensor has to take over from a running
    // emulation.
    script.SetAcceleration({0.1f, 0.2f, -0.9f});
    system.BeginFrame(1 / 60.0f);
    EXPECT_NEAR(Input::Acceleration().y, 0.2f, 1e-6f);  // a real sensor wins
}

// Lower-case names with spaces and enumerator spellings both parse, and short forms such as "up"
// and "7" map to UpArrow and Alpha7. An unknown name gives None.
TEST(KeyNames, ParseEngineStyleNames) {
    EXPECT_EQ(KeyCodeFromName("left shift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("LeftShift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("up"), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromName("joystick button 3"), KeyCode::JoystickButton3);
    EXPECT_EQ(KeyCodeFromName("mouse 1"), KeyCode::Mouse1);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("f12"), KeyCode::F12);
    EXPECT_EQ(KeyCodeFromName("nope"), KeyCode::None);
    EXPECT_EQ(KeyCodeName(KeyCode::Space), "Space");
}

// Scripts name keys as SDL does; names SDL has no key for, or keys the game
// does not read, are none.
TEST(KeyNames, SdlNamesMapToTheGamesKeys) {
    const std::pair<const char*, KeyCode> cases[] = {
        {"Up", KeyCode::UpArrow},       {"down", KeyCode::DownArrow},   {"Left Shift", KeyCode::LeftShift},
        {"Keypad 8", KeyCode::Keypad8}, {"R", KeyCode::R},              {"r", KeyCode::R},
        {"=", KeyCode::Equals},         {"-", KeyCode::Minus},          {"F2", KeyCode::F2},
        {"Space", KeyCode::Space},      {"Return", KeyCode::Return},    {"Left Alt", KeyCode::LeftAlt},
        {"0", KeyCode::Alpha0},         {"UpArrow", KeyCode::None},     {"Nope", KeyCode::None},
        {"", KeyCode::None},            {"CapsLock", KeyCode::None},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(KeyCodeFromSdlName(name), key) << name;
}

// The autopilot and scenario tests plan their input by frame.
TEST_F(InputFixture, ScheduleRunsKeysAndAxesFrameByFrame) {
    system.SetBindings({{"Horizontal", AxisBinding::Source::Keys, KeyCode::D, KeyCode::A}}, {});
    InputSchedule plan;
    // Entries need not be added in frame order: the axis entry for frame 1 follows the tap at
    // frame 3. Hold presses W at frame 2 and releases it at frame 5, so the key reads as held in
    // frames 2 to 4.
    plan.Hold(KeyCode::W, 2, 5)
        .Tap(3, KeyCode::Space)
        .Axis(1, "Horizontal", -0.3f)
        .Axis(4, "Horizontal", 0.8f)
        .ReleaseAxis(6, "Horizontal")
        .MoveMouse(2, {10, 20})
        .MoveMouse(3, {15, 20});
    EXPECT_EQ(plan.LastFrame(), 6);
    system.Play(std::move(plan));
    struct Expect {
        bool held, down, up, space;
        float horizontal;
        Vector2 mouseDelta;
    };
    // The index in the table is the schedule's frame. Mouse deltas are differences between planned
    // positions: (10, 20) to (15, 20) gives (5, 0), and frames without a move give zero.
    const Expect frames[] = {
        {false, false, false, false, 0.0f, {0, 0}},    // 0
        {false, false, false, false, -0.3f, {0, 0}},   // 1: axis set
        {true, true, false, false, -0.3f, {10, 20}},   // 2: pressed
        {true, false, false, true, -0.3f, {5, 0}},     // 3: tap reads as down for one frame
        {true, false, false, false, 0.8f, {0, 0}},     // 4
        {false, false, true, false, 0.8f, {0, 0}},     // 5: released
        {false, false, false, false, 0.0f, {0, 0}},    // 6: axis back to its keys
    };
    for (int f = 0; f < static_cast<int>(std::size(frames)); ++f) {
        system.BeginFrame(1 / 60.0f);
        const Expect& e = frames[f];
        EXPECT_EQ(Input::GetKey(KeyCode::W), e.held) << "frame " << f;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::W), e.down) << "frame " << f;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::W), e.up) << "frame " << f;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.space) << "frame " << f;
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), e.horizontal) << "frame " << f;
        // A scheduled axis value is taken as it is, so the smoothed and the raw reading agree even
        // in the frame where it changes.
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), e.horizontal) << "frame " << f;
        EXPECT_EQ(system.mouseDelta, e.mouseDelta) << "frame " << f;
    }
    // Frame 6 was the last one planned, so the schedule has ended by itself.
    EXPECT_FALSE(system.SchedulePlaying());
    // A released axis follows its keys again.
    script.Press(KeyCode::A);
    system.BeginFrame(1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

// Only frame 0 of the first plan runs before it is replaced, so its Q press at frame 1 must not
// show up in the later frames. The new plan counts from 0 again.
TEST_F(InputFixture, NewScheduleReplacesTheRunningOne) {
    system.Play(InputSchedule{}.Press(1, KeyCode::Q));
    system.BeginFrame(0.016f);
    system.Play(InputSchedule{}.Press(0, KeyCode::E));
    system.BeginFrame(0.016f);
    system.BeginFrame(0.016f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    system.StopSchedule();
    EXPECT_FALSE(system.SchedulePlaying());
}

namespace {
// Each poll adds one entry, so the length of the list counts the polls and the values show the
// cursor state seen at the time.
struct PolledSource final : InputSource {
    std::vector<bool> cursorSeen;
    void OnFrameBegin() override { cursorSeen.push_back(Cursor::visible); }
};
}  // namespace

// Cursor state is applied at every frame start, not only when the window sends an event.
TEST_F(InputFixture, SourcesArePolledEveryFrameUntilRemoved) {
    PolledSource src;
    system.AddSource(&src);
    system.AddSource(&src);  // once only
    Cursor::visible = false;
    system.BeginFrame(0.016f);
    Cursor::visible = true;
    system.BeginFrame(0.016f);
    // src is a local while the fixture's system lives on after the test body, so it is taken out
    // before it goes out of scope.
    system.RemoveSource(&src);
    system.BeginFrame(0.016f);
    // Two entries for three frames: adding the source twice did not double the polls, and the
    // frame after the removal added none.
    EXPECT_EQ(src.cursorSeen, (std::vector<bool>{false, true}));
}
