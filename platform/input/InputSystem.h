#pragma once
// The input state behind Input: sources (SDL, scripted) queue raw events;
// at the start of each frame they are applied and the axes updated.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/EngineSystem.h"

namespace platform {

struct InputEvent {
    enum class Type {
        KeyDown, KeyUp,
        MouseMove,      // position = absolute pixels (bottom-left origin); delta = motion
        MouseButton,    // index, down
        MouseWheel,     // delta
        TouchDown, TouchMove, TouchUp, TouchCancel,  // index = finger id, position
        ControllerAxis,  // index = axis (0 left x, 1 left y, 2 right x, 3 right y, 4/5 triggers), value -1..1
        Acceleration,    // vector; index 0 the device's sensor, 1 a game controller's
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    int index = 0;
    bool down = false;
    float value = 0.0f;
    Vector2 position, delta;
    Vector3 vector;
};

struct AxisBinding {
    enum class Source { Keys, MouseX, MouseY, MouseWheel, Controller };
    std::string name;
    Source source = Source::Keys;
    KeyCode positive = KeyCode::None, negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None, altNegative = KeyCode::None;
    int controllerAxis = 0;
    float gravity = 3.0f;      // units per second back to 0 with no key held
    float sensitivity = 3.0f;  // units per second towards the target (keys); scale (analogue)
    float dead = 0.001f;       // analogue values below this read 0
    bool snap = false;         // an opposite key jumps through 0 at once
    bool invert = false;
};

struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;
};

// A device source polled at every frame start, before that frame's events apply.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void OnFrameBegin() = 0;
};

// A frame-by-frame plan for tests and the autopilot. Frame 0 is the first frame
// after InputSystem::Play. A key pressed at frame N and released at frame M
// reads as down at N, held N..M-1 and up at M.
class InputSchedule {
public:
    InputSchedule& Press(int frame, KeyCode k);
    InputSchedule& Release(int frame, KeyCode k);
    // Pressed at `from`, released at `to`.
    InputSchedule& Hold(KeyCode k, int from, int to) { return Press(from, k).Release(to, k); }
    // Down and up in the one frame.
    InputSchedule& Tap(int frame, KeyCode k) { return Press(frame, k).Release(frame, k); }
    // From `frame` on the named axis reads `value` (raw and smoothed) until set again
    // or released; NaN releases it back to its bindings.
    InputSchedule& Axis(int frame, std::string name, float value);
    InputSchedule& ReleaseAxis(int frame, std::string name);
    InputSchedule& MoveMouse(int frame, Vector2 position);
    InputSchedule& MouseButton(int frame, int button, bool down);
    InputSchedule& Finger(int frame, int finger, TouchPhase phase, Vector2 position);
    // The last frame with a step (-1 when empty).
    int LastFrame() const;
    bool Empty() const { return steps_.empty(); }

private:
    friend class InputSystem;
    struct Step {
        int frame = 0;
        InputEvent event;
        std::string axis;  // an axis step when not empty
    };
    InputSchedule& Add(int frame, InputEvent e, std::string axis = {});
    std::vector<Step> steps_;
};

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    // Axes and buttons from a JSON file; false with an error naming the file and field.
    bool LoadBindings(const std::string& path);
    bool LoadBindingsFromString(const std::string& json, const std::string& what = "input bindings");
    void SetBindings(std::vector<AxisBinding> axes, std::vector<ButtonBinding> buttons);
    const std::vector<AxisBinding>& Axes() const { return axes_; }

    // Sources call this; events take effect at the next frame start.
    void Queue(const InputEvent& e) { queue_.push_back(e); }
    // Polled sources (not owned); a source removes itself before it goes.
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    // Scripted axis values: the named axis reads `value` (raw and smoothed) until cleared.
    void SetAxisOverride(const std::string& name, float value);
    void ClearAxisOverride(const std::string& name);
    void ClearAxisOverrides() { axisOverrides_.clear(); }

    // Runs a schedule from the next frame on, replacing any running one.
    void Play(InputSchedule schedule);
    void StopSchedule();
    bool SchedulePlaying() const { return !schedule_.steps_.empty() && scheduleNext_ < schedule_.steps_.size(); }
    // Frames begun since Play (the frame that just began is frame ScheduleFrame() - 1).
    int ScheduleFrame() const { return scheduleFrame_; }
    // The mouse and touch changes applied at this frame's start, in the order
    // they came: a press and a release within one frame are both here, so a
    // reader of held state alone cannot lose them. Only changes count (a press
    // of a held button is none); with mouseAsTouch the left button is finger 0.
    const std::vector<InputEvent>& PointerEvents() const { return pointerEvents_; }
    // Frames begun; tells a new frame's pointer events from ones already read.
    std::uint64_t FrameNumber() const { return frameNumber_; }
    // The frame start: applies queued events, updates axes by dt seconds.
    void BeginFrame(float dt);
    void OnFrameBegin() override;

    // The mouse acts as one touch (finger 0), for --mobile.
    bool mouseAsTouch = false;
    // Keys tilt the emulated accelerometer while no sensor reports.
    KeyCode tiltLeftKey = KeyCode::LeftBracket, tiltRightKey = KeyCode::RightBracket;
    bool sensorAvailable = false;
    // Game controllers plugged in now (the SDL source counts them).
    int controllersConnected = 0;
    // A plugged-in controller's own accelerometer, once it reports, wins over the device's.
    bool ControllerTilts() const { return controllerTiltSeen_ && controllersConnected > 0; }
    // A controller axis as last reported (0 left x ... 5 right trigger); 0 out of range.
    float ControllerAxisValue(int axis) const { return axis >= 0 && axis < 6 ? controller_[static_cast<std::size_t>(axis)] : 0.0f; }

    static InputSystem* Current();

    // State read by Input.
    bool Key(KeyCode k) const { return held_[Index(k)]; }
    bool KeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool KeyUp(KeyCode k) const { return up_[Index(k)]; }
    bool AnyHeld() const;
    bool AnyDown() const;
    bool FindAxis(std::string_view name, float& smoothed, float& raw) const;
    int ButtonState(std::string_view name, bool& held, bool& down, bool& up) const;  // -1 unknown
    Vector2 mousePosition, mouseDelta, wheelDelta;
    bool mouseSeen = false;
    std::vector<Touch> touches;
    Vector3 acceleration{0, 0, -1};

private:
    static std::size_t Index(KeyCode k) {
        auto i = static_cast<std::size_t>(k);
        return i < static_cast<std::size_t>(KeyCode::Count) ? i : 0;
    }
    void Apply(const InputEvent& e);
    void Press(KeyCode k);
    void Release(KeyCode k);
    void TouchEvent(int id, TouchPhase phase, Vector2 pos);
    void RecordTouch(InputEvent::Type type, int id, Vector2 position);
    void RunSchedule();

    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::vector<InputEvent> queue_;
    std::vector<AxisBinding> axes_;
    std::vector<float> axisValue_, axisRaw_;
    std::vector<ButtonBinding> buttons_;
    std::array<float, 6> controller_{};
    std::set<int> touchesMovedThisFrame_;
    float tilt_ = 0.0f;
    bool sensorSeen_ = false;
    bool controllerTiltSeen_ = false;
    std::vector<InputSource*> sources_;
    std::map<std::string, float, std::less<>> axisOverrides_;
    std::vector<InputEvent> pointerEvents_;
    std::uint64_t frameNumber_ = 0;
    InputSchedule schedule_;
    std::size_t scheduleNext_ = 0;
    int scheduleFrame_ = 0;
};

// Drives input from code: tests, the headless autopilot, demos.
class ScriptedInput {
public:
    explicit ScriptedInput(InputSystem& system) : system_(system) {}
    void Press(KeyCode k);
    void Release(KeyCode k);
    // Down and up before the next frame: reads as down (and up) for that one frame.
    void Tap(KeyCode k);
    void MoveMouse(Vector2 position);
    void MouseButton(int button, bool down);
    void Scroll(Vector2 delta);
    void TouchDown(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchUp(int finger, Vector2 position);
    void ControllerAxis(int axis, float value);
    void SetAcceleration(Vector3 g);

private:
    InputSystem& system_;
    Vector2 mouse_;
};

}  // namespace platform
