#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/storage/Json.h"

namespace platform {

namespace {
// The system the Input facade reads: the one constructed last. It is a plain pointer and owns
// nothing.
InputSystem* g_current = nullptr;

// Reduces a name to lower case without spaces, underscores or hyphens, so "Left Shift" and
// "left_shift" both become "leftshift". The cast to unsigned char is needed because tolower is
// undefined for negative values.
std::string Normalize(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

const std::vector<std::pair<KeyCode, const char*>>& KeyNames() {
    // Built once on the first call and then shared by both lookup directions.
    static const std::vector<std::pair<KeyCode, const char*>> names = [] {
        std::vector<std::pair<KeyCode, const char*>> v;
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        // Counts up from the first enumerator, so the letters must stay consecutive in KeyCode. A
        // new key inserted among them would shift the names after it. The digit, keypad, mouse and
        // joystick loops rely on the same thing.
        for (int i = 0; i < 26; ++i) v.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i]});
        static const char* digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                       "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        for (int i = 0; i < 10; ++i) v.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), digits[i]});
        const std::pair<KeyCode, const char*> rest[] = {
            {KeyCode::Space, "Space"}, {KeyCode::Return, "Return"}, {KeyCode::Escape, "Escape"}, {KeyCode::Tab, "Tab"},
            {KeyCode::Backspace, "Backspace"}, {KeyCode::Delete, "Delete"}, {KeyCode::Insert, "Insert"},
            {KeyCode::Home, "Home"}, {KeyCode::End, "End"}, {KeyCode::PageUp, "PageUp"}, {KeyCode::PageDown, "PageDown"},
            {KeyCode::LeftShift, "LeftShift"}, {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftControl, "LeftControl"}, {KeyCode::RightControl, "RightControl"},
            {KeyCode::LeftAlt, "LeftAlt"}, {KeyCode::RightAlt, "RightAlt"},
            {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
            {KeyCode::RightArrow, "RightArrow"},
            {KeyCode::F1, "F1"}, {KeyCode::F2, "F2"}, {KeyCode::F3, "F3"}, {KeyCode::F4, "F4"}, {KeyCode::F5, "F5"},
            {KeyCode::F6, "F6"}, {KeyCode::F7, "F7"}, {KeyCode::F8, "F8"}, {KeyCode::F9, "F9"}, {KeyCode::F10, "F10"},
            {KeyCode::F11, "F11"}, {KeyCode::F12, "F12"},
            {KeyCode::Comma, "Comma"}, {KeyCode::Period, "Period"}, {KeyCode::Slash, "Slash"}, {KeyCode::Minus, "Minus"},
            {KeyCode::Equals, "Equals"}, {KeyCode::LeftBracket, "LeftBracket"}, {KeyCode::RightBracket, "RightBracket"},
            {KeyCode::Semicolon, "Semicolon"}, {KeyCode::Quote, "Quote"}, {KeyCode::BackQuote, "BackQuote"},
            {KeyCode::Backslash, "Backslash"},
            {KeyCode::KeypadPlus, "KeypadPlus"}, {KeyCode::KeypadMinus, "KeypadMinus"}, {KeyCode::KeypadEnter, "KeypadEnter"},
        };
        v.insert(v.end(), std::begin(rest), std::end(rest));
        static const char* keypad[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                       "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
        for (int i = 0; i < 10; ++i) v.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i), keypad[i]});
        static const char* mouse[] = {"Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4"};
        for (int i = 0; i < 5; ++i) v.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + i), mouse[i]});
        static const char* joy[] = {"JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3",
                                    "JoystickButton4", "JoystickButton5", "JoystickButton6", "JoystickButton7",
                                    "JoystickButton8", "JoystickButton9", "JoystickButton10", "JoystickButton11",
                                    "JoystickButton12", "JoystickButton13", "JoystickButton14", "JoystickButton15"};
        for (int i = 0; i < 16; ++i)
            v.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i), joy[i]});
        return v;
    }();
    return names;
}
}  // namespace

// Tries the aliases first, then a single digit, then the full table. An unknown name gives None,
// which the binding loader turns into an error.
KeyCode KeyCodeFromName(std::string_view name) {
    std::string n = Normalize(name);
    // The keys here must already be in normalized form, because the lookup uses the normalized
    // name. An entry written "left ctrl" would never match.
    static const std::map<std::string, KeyCode> aliases = {
        {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow}, {"enter", KeyCode::Return}, {"esc", KeyCode::Escape},
        {"leftctrl", KeyCode::LeftControl}, {"rightctrl", KeyCode::RightControl}, {"ctrl", KeyCode::LeftControl},
        {"shift", KeyCode::LeftShift}, {"alt", KeyCode::LeftAlt}, {"[", KeyCode::LeftBracket},
        {"]", KeyCode::RightBracket}, {",", KeyCode::Comma}, {".", KeyCode::Period},
    };
    if (auto it = aliases.find(n); it != aliases.end()) return it->second;
    // A lone digit means the key in the main row: "7" is Alpha0 + 7, which is Alpha7. Keypad
    // digits need their full name.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    // Normalizes table names one by one during the search, which suits loading bindings better
    // than a lookup in every frame.
    for (auto& [k, s] : KeyNames())
        if (Normalize(s) == n) return k;
    return KeyCode::None;
}

// Returns the enumerator's spelling, which KeyCodeFromName reads back to the same key. A key
// outside the table gives "None".
std::string KeyCodeName(KeyCode key) {
    for (auto& [k, s] : KeyNames())
        if (k == key) return s;
    return "None";
}

// ---------------------------------------------------------------- system

InputSystem::InputSystem() { g_current = this; }
InputSystem::~InputSystem() {
    // Another system may have been constructed since. Clearing the pointer then would cut the
    // facade off from the newer one.
    if (g_current == this) g_current = nullptr;
}
InputSystem* InputSystem::Current() { return g_current; }

// The two value arrays run parallel to axes_ by index, so they are resized together with it.
// Smoothed axes restart from 0, while held keys are left as they are.
void InputSystem::SetBindings(std::vector<AxisBinding> axes, std::vector<ButtonBinding> buttons) {
    axes_ = std::move(axes);
    buttons_ = std::move(buttons);
    axisValue_.assign(axes_.size(), 0.0f);
    axisRaw_.assign(axes_.size(), 0.0f);
}

// Only reads the text. The path goes along as the label that opens each error message.
bool InputSystem::LoadBindings(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error(Format("Input bindings '{0}' cannot be read", path));
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadBindingsFromString(ss.str(), path);
}

bool InputSystem::LoadBindingsFromString(const std::string& text, const std::string& what) {
    if (JsonValue::NestingDepth(text) > JsonValue::kMaxDepth) {
        Log::Error(Format("{0}: nested deeper than {1} levels", what, JsonValue::kMaxDepth));
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(Format("{0}: not a JSON object", what));
        return false;
    }
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    auto key = [&](const nlohmann::json& o, const char* field, const std::string& where, KeyCode& out) {
        if (!o.contains(field)) return true;
        if (!o[field].is_string()) {
            Log::Error(Format("{0}: {1}.{2} must be a key name", what, where, field));
            return false;
        }
        out = KeyCodeFromName(o[field].get<std::string>());
        if (out == KeyCode::None && !o[field].get<std::string>().empty()) {
            Log::Error(Format("{0}: {1}.{2}: unknown key '{3}'", what, where, field, o[field].get<std::string>()));
            return false;
        }
        return true;
    };
    auto number = [&](const nlohmann::json& o, const char* field, const std::string& where, float& out) {
        if (!o.contains(field)) return true;
        // Checked as a double: a value past the float range must not be cast.
        const double d = o[field].is_number() ? o[field].get<double>() : NAN;
        if (!std::isfinite(d) || std::fabs(d) > 1e6) {
            Log::Error(Format("{0}: {1}.{2} must be a number from -1000000 to 1000000", what, where, field));
            return false;
        }
        out = static_cast<float>(d);
        return true;
    };
    auto flag = [&](const nlohmann::json& o, const char* field, const std::string& where, bool& out) {
        if (!o.contains(field)) return true;
        if (!o[field].is_boolean()) {
            Log::Error(Format("{0}: {1}.{2} must be true or false", what, where, field));
            return false;
        }
        out = o[field].get<bool>();
        return true;
    };
    if (j.contains("axes")) {
        if (!j["axes"].is_array()) {
            Log::Error(Format("{0}: 'axes' must be a list", what));
            return false;
        }
        int i = 0;
        for (const auto& a : j["axes"]) {
            std::string where = Format("axes[{0}]", i++);
            if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) {
                Log::Error(Format("{0}: {1} needs a 'name'", what, where));
                return false;
            }
            AxisBinding b;
            b.name = a["name"].get<std::string>();
            where += " (" + b.name + ")";
            if (a.contains("source") && !a["source"].is_string()) {
                Log::Error(Format("{0}: {1}.source must be text", what, where));
                return false;
            }
            std::string src = a.value("source", std::string("keys"));
            std::string ns = Normalize(src);
            if (ns == "keys") b.source = AxisBinding::Source::Keys;
            else if (ns == "mousex") b.source = AxisBinding::Source::MouseX;
            else if (ns == "mousey") b.source = AxisBinding::Source::MouseY;
            else if (ns == "mousewheel") b.source = AxisBinding::Source::MouseWheel;
            else if (ns == "controller") b.source = AxisBinding::Source::Controller;
            else {
                Log::Error(Format("{0}: {1}.source: '{2}' is not keys, mouseX, mouseY, mouseWheel or controller", what, where, src));
                return false;
            }
            if (!key(a, "positive", where, b.positive) || !key(a, "negative", where, b.negative) ||
                !key(a, "altPositive", where, b.altPositive) || !key(a, "altNegative", where, b.altNegative) ||
                !number(a, "gravity", where, b.gravity) || !number(a, "sensitivity", where, b.sensitivity) ||
                !number(a, "dead", where, b.dead))
                return false;
            float axis = 0;
            if (!number(a, "axis", where, axis)) return false;
            b.controllerAxis = static_cast<int>(axis);
            if (b.controllerAxis < 0 || b.controllerAxis > 5) {
                Log::Error(Format("{0}: {1}.axis must be 0 to 5", what, where));
                return false;
            }
            if (!flag(a, "snap", where, b.snap) || !flag(a, "invert", where, b.invert)) return false;
            axes.push_back(b);
        }
    }
    if (j.contains("buttons")) {
        if (!j["buttons"].is_array()) {
            Log::Error(Format("{0}: 'buttons' must be a list", what));
            return false;
        }
        int i = 0;
        for (const auto& bj : j["buttons"]) {
            std::string where = Format("buttons[{0}]", i++);
            if (!bj.is_object() || !bj.contains("name") || !bj["name"].is_string() || !bj.contains("keys") ||
                !bj["keys"].is_array()) {
                Log::Error(Format("{0}: {1} needs a 'name' and a list of 'keys'", what, where));
                return false;
            }
            ButtonBinding b;
            b.name = bj["name"].get<std::string>();
            for (const auto& k : bj["keys"]) {
                KeyCode code = k.is_string() ? KeyCodeFromName(k.get<std::string>()) : KeyCode::None;
                if (code == KeyCode::None) {
                    Log::Error(Format("{0}: {1} ({2}): unknown key {3}", what, where, b.name, k.dump()));
                    return false;
                }
                b.keys.push_back(code);
            }
            buttons.push_back(b);
        }
    }
    if (j.contains("tilt") && j["tilt"].is_object()) {
        KeyCode l = tiltLeftKey, r = tiltRightKey;
        if (!key(j["tilt"], "left", "tilt", l) || !key(j["tilt"], "right", "tilt", r)) return false;
        tiltLeftKey = l;
        tiltRightKey = r;
    }
    SetBindings(std::move(axes), std::move(buttons));
    return true;
}

// Marks the down edge only when the key was not held, so repeated key-down events from a held key
// do not count as new presses.
void InputSystem::Press(KeyCode k) {
    std::size_t i = Index(k);
    if (i == 0) return;
    if (!held_[i]) down_[i] = true;
    held_[i] = true;
}

// Marks the up edge only for a held key. A press and release in the same frame leave both edges
// set and the key not held, so a quick tap is still noticed.
void InputSystem::Release(KeyCode k) {
    std::size_t i = Index(k);
    if (i == 0) return;
    if (held_[i]) up_[i] = true;
    held_[i] = false;
}

void InputSystem::TouchEvent(int id, TouchPhase phase, Vector2 pos) {
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (phase == TouchPhase::Began) {
        if (it != touches.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) return;
        if (it != touches.end()) touches.erase(it);
        Touch t;
        t.fingerId = id;
        t.phase = TouchPhase::Began;
        t.position = t.rawPosition = pos;
        touches.push_back(t);
        touchesMovedThisFrame_.insert(id);
        RecordTouch(InputEvent::Type::TouchDown, id, pos);
        return;
    }
    if (it == touches.end()) return;
    // A finger that has lifted does not move or lift again.
    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
    RecordTouch(phase == TouchPhase::Moved      ? InputEvent::Type::TouchMove
                : phase == TouchPhase::Canceled ? InputEvent::Type::TouchCancel
                                                : InputEvent::Type::TouchUp,
                id, pos);
    it->deltaPosition = it->deltaPosition + (pos - it->position);
    it->position = pos;
    if (phase == TouchPhase::Moved) {
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    } else {
        it->phase = phase;
    }
    touchesMovedThisFrame_.insert(id);
}

void InputSystem::RecordTouch(InputEvent::Type type, int id, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.index = id;
    e.position = position;
    pointerEvents_.push_back(e);
}

void InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown: Press(e.key); break;
        case T::KeyUp: Release(e.key); break;
        case T::MouseMove: {
            mouseDelta = mouseDelta + e.delta;
            mousePosition = e.position;
            mouseSeen = true;
            pointerEvents_.push_back(e);
            if (mouseAsTouch && Key(KeyCode::Mouse0)) TouchEvent(0, TouchPhase::Moved, e.position);
            break;
        }
        case T::MouseButton: {
            if (e.index < 0 || e.index > 4) break;
            KeyCode k = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + e.index);
            // Mirrored as a touch, the left button is recorded as finger 0 only.
            if (Key(k) != e.down && !(mouseAsTouch && e.index == 0)) {
                InputEvent button = e;
                button.position = mousePosition;
                pointerEvents_.push_back(button);
            }
            if (e.down) Press(k);
            else Release(k);
            if (mouseAsTouch && e.index == 0) TouchEvent(0, e.down ? TouchPhase::Began : TouchPhase::Ended, mousePosition);
            break;
        }
        case T::MouseWheel: wheelDelta = wheelDelta + e.delta; break;
        case T::TouchDown: TouchEvent(e.index, TouchPhase::Began, e.position); break;
        case T::TouchMove: TouchEvent(e.index, TouchPhase::Moved, e.position); break;
        case T::TouchUp: TouchEvent(e.index, TouchPhase::Ended, e.position); break;
        case T::TouchCancel: TouchEvent(e.index, TouchPhase::Canceled, e.position); break;
        case T::ControllerAxis:
            if (e.index >= 0 && e.index < 6) controller_[e.index] = std::clamp(e.value, -1.0f, 1.0f);
            break;
        case T::Acceleration:
            sensorSeen_ = true;
            if (e.index == 1) controllerTiltSeen_ = true;
            else if (ControllerTilts()) break;  // the controller in the player's hands steers
            acceleration = e.vector;
            break;
    }
}

// Unscaled time keeps the axes responding while the game is paused or slowed down.
void InputSystem::OnFrameBegin() { BeginFrame(Time::UnscaledDeltaTime()); }

void InputSystem::BeginFrame(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;
    down_.fill(false);
    up_.fill(false);
    mouseDelta = wheelDelta = Vector2::zero;
    // Touches that ended last frame are gone; the rest are stationary until they move.
    touches.erase(std::remove_if(touches.begin(), touches.end(), [](const Touch& t) {
                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                  }), touches.end());
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero;
    }
    touchesMovedThisFrame_.clear();
    pointerEvents_.clear();
    ++frameNumber_;
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->OnFrameBegin();
    RunSchedule();
    std::vector<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& e : events) Apply(e);

    if (!sensorSeen_) {
        // Desktop tilt: keys lean the device up to 45 degrees, springing back when released.
        float target = (Key(tiltRightKey) ? 1.0f : 0.0f) - (Key(tiltLeftKey) ? 1.0f : 0.0f);
        tilt_ = Mathf::MoveTowards(tilt_, target * 0.5f, dt * 2.0f);
        acceleration = {tilt_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - tilt_ * tilt_))};
    }

    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const AxisBinding& b = axes_[i];
        float& v = axisValue_[i];
        float& raw = axisRaw_[i];
        const float sign = b.invert ? -1.0f : 1.0f;
        switch (b.source) {
            case AxisBinding::Source::Keys: {
                float target = ((Key(b.positive) || Key(b.altPositive)) ? 1.0f : 0.0f) -
                               ((Key(b.negative) || Key(b.altNegative)) ? 1.0f : 0.0f);
                target *= sign;
                raw = target;
                if (target != 0.0f) {
                    if (b.snap && v != 0.0f && (v > 0) != (target > 0)) v = 0.0f;
                    v = Mathf::MoveTowards(v, target, std::max(0.0f, b.sensitivity) * dt);
                } else {
                    v = Mathf::MoveTowards(v, 0.0f, std::max(0.0f, b.gravity) * dt);
                }
                if (std::fabs(v) < b.dead) v = 0.0f;
                break;
            }
            case AxisBinding::Source::MouseX: raw = v = mouseDelta.x * 0.1f * b.sensitivity * sign; break;
            case AxisBinding::Source::MouseY: raw = v = mouseDelta.y * 0.1f * b.sensitivity * sign; break;
            case AxisBinding::Source::MouseWheel: raw = v = wheelDelta.y * b.sensitivity * sign; break;
            case AxisBinding::Source::Controller: {
                float a = controller_[static_cast<std::size_t>(std::clamp(b.controllerAxis, 0, 5))];
                float mag = std::fabs(a);
                // Rescaled past the dead zone so the stick still reaches 1.
                float out = mag <= b.dead ? 0.0f : (mag - b.dead) / std::max(1e-6f, 1.0f - b.dead);
                raw = std::copysign(out, a) * sign;
                v = std::clamp(raw * (b.sensitivity > 0 ? b.sensitivity : 1.0f), -1.0f, 1.0f);
                break;
            }
        }
    }
}

// Skips slot 0, which Press and Release leave untouched.
bool InputSystem::AnyHeld() const {
    return std::any_of(held_.begin() + 1, held_.end(), [](bool b) { return b; });
}
bool InputSystem::AnyDown() const {
    return std::any_of(down_.begin() + 1, down_.end(), [](bool b) { return b; });
}

// An override replaces both values and is looked up first, so it works even for a name with no
// binding, and settings such as invert do not touch it.
bool InputSystem::FindAxis(std::string_view name, float& smoothed, float& raw) const {
    if (auto it = axisOverrides_.find(name); it != axisOverrides_.end()) {
        smoothed = raw = it->second;
        return true;
    }
    bool found = false;
    smoothed = raw = 0.0f;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        if (axes_[i].name != name) continue;
        found = true;
        // Several bindings of one name: the one pushed furthest wins.
        if (std::fabs(axisValue_[i]) > std::fabs(smoothed)) smoothed = axisValue_[i];
        // Chosen separately from smoothed, so the two may come from different bindings while one
        // is still easing back. Equal strengths keep the earlier binding.
        if (std::fabs(axisRaw_[i]) > std::fabs(raw)) raw = axisRaw_[i];
    }
    return found;
}

// Merges every binding of the name and returns 1 when there is one, or -1 for an unknown name,
// which lets callers tell it from a button that is not pressed.
int InputSystem::ButtonState(std::string_view name, bool& held, bool& down, bool& up) const {
    held = down = up = false;
    bool known = false;
    for (const ButtonBinding& b : buttons_) {
        if (b.name != name) continue;
        known = true;
        for (KeyCode k : b.keys) {
            held |= Key(k);
            // Edges are merged per key, so pressing a second key of a button reports down again
            // although the button was already held.
            down |= KeyDown(k);
            up |= KeyUp(k);
        }
    }
    // A key-driven axis also works as a button of the same name, through its positive keys only.
    // The negative side does not press it.
    for (const AxisBinding& a : axes_) {
        if (a.name != name || a.source != AxisBinding::Source::Keys) continue;
        known = true;
        for (KeyCode k : {a.positive, a.altPositive}) {
            held |= Key(k);
            down |= KeyDown(k);
            up |= KeyUp(k);
        }
    }
    return known ? 1 : -1;
}

// ---------------------------------------------------------------- scripted

namespace {
// Sets the type and key and leaves the other fields at their defaults for the caller to fill in.
InputEvent Make(InputEvent::Type t, KeyCode k = KeyCode::None) {
    InputEvent e;
    e.type = t;
    e.key = k;
    return e;
}
}  // namespace

void InputSystem::AddSource(InputSource* source) {
    // Null and repeated sources are ignored, so a source is called once per frame. The pointer is
    // kept, so a source must be removed before it is destroyed.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}
void InputSystem::RemoveSource(InputSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// NaN means release, which lets a schedule step carry both setting and clearing in its one float.
void InputSystem::SetAxisOverride(const std::string& name, float value) {
    if (std::isnan(value)) ClearAxisOverride(name);
    else axisOverrides_[name] = value;
}
void InputSystem::ClearAxisOverride(const std::string& name) { axisOverrides_.erase(name); }

// Replaces any running schedule and starts counting at 0 with the next BeginFrame.
void InputSystem::Play(InputSchedule schedule) {
    schedule_ = std::move(schedule);
    // The sort must be stable, so that steps of one frame run in the order they were added and a
    // press stays ahead of its release.
    std::stable_sort(schedule_.steps_.begin(), schedule_.steps_.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    scheduleNext_ = 0;
    scheduleFrame_ = 0;
}
// Drops the remaining steps only. Keys already pressed stay held and axis overrides stay set until
// something releases them.
void InputSystem::StopSchedule() {
    schedule_ = InputSchedule{};
    scheduleNext_ = 0;
}

// Runs the steps due in this frame and then advances the counter, so frame 0 is the first
// BeginFrame after Play. Relies on the sorting done there.
void InputSystem::RunSchedule() {
    if (schedule_.steps_.empty()) return;
    auto& steps = schedule_.steps_;
    // Steps before frame 0 (a negative frame) run on the first frame.
    Vector2 mouse = mousePosition;
    while (scheduleNext_ < steps.size() && steps[scheduleNext_].frame <= scheduleFrame_) {
        const auto& st = steps[scheduleNext_++];
        // A non-empty axis name marks an override step. It takes effect at once instead of passing
        // through the queue.
        if (!st.axis.empty()) {
            SetAxisOverride(st.axis, st.event.value);
            continue;
        }
        InputEvent e = st.event;
        if (e.type == InputEvent::Type::MouseMove) {
            // Queued moves have not reached mousePosition yet, so the local copy tracks them: from
            // x 0, moves to 10 and 25 in one frame give deltas of 10 and 15.
            e.delta = e.position - mouse;
            mouse = e.position;
        }
        queue_.push_back(e);
    }
    ++scheduleFrame_;
}

// Steps may be added in any frame order, since Play sorts them. Returning the schedule allows
// calls to be chained.
InputSchedule& InputSchedule::Add(int frame, InputEvent e, std::string axis) {
    steps_.push_back({frame, e, std::move(axis)});
    return *this;
}
InputSchedule& InputSchedule::Press(int frame, KeyCode k) { return Add(frame, Make(InputEvent::Type::KeyDown, k)); }
InputSchedule& InputSchedule::Release(int frame, KeyCode k) { return Add(frame, Make(InputEvent::Type::KeyUp, k)); }
InputSchedule& InputSchedule::Axis(int frame, std::string name, float value) {
    InputEvent e;
    e.value = value;
    // RunSchedule tells axis steps from events by the name, so a nameless one would be queued as
    // an ordinary event.
    if (name.empty()) {
        Log::Error("InputSchedule: an axis step without a name is ignored");
        return *this;
    }
    return Add(frame, e, std::move(name));
}
InputSchedule& InputSchedule::ReleaseAxis(int frame, std::string name) {
    // SetAxisOverride reads NaN as a request to clear the override.
    return Axis(frame, std::move(name), std::numeric_limits<float>::quiet_NaN());
}
InputSchedule& InputSchedule::MoveMouse(int frame, Vector2 position) {
    InputEvent e = Make(InputEvent::Type::MouseMove);
    e.position = position;
    // The delta is filled in from the previous scripted position when run.
    return Add(frame, e);
}
InputSchedule& InputSchedule::MouseButton(int frame, int button, bool down) {
    InputEvent e = Make(InputEvent::Type::MouseButton);
    e.index = button;
    e.down = down;
    return Add(frame, e);
}
InputSchedule& InputSchedule::Finger(int frame, int finger, TouchPhase phase, Vector2 position) {
    using T = InputEvent::Type;
    // Moved and Stationary both become a touch move, and a move to the same position adds nothing
    // to the delta.
    InputEvent e = Make(phase == TouchPhase::Began     ? T::TouchDown
                        : phase == TouchPhase::Ended    ? T::TouchUp
                        : phase == TouchPhase::Canceled ? T::TouchCancel
                                                        : T::TouchMove);
    e.index = finger;
    e.position = position;
    return Add(frame, e);
}
// Gives -1 for an empty schedule. It scans all steps because they are not sorted before Play.
int InputSchedule::LastFrame() const {
    int last = -1;
    for (const auto& s : steps_) last = std::max(last, s.frame);
    return last;
}

// Goes through the event queue instead of setting the key directly, so a scripted press makes
// edges just as a real one does.
void ScriptedInput::Press(KeyCode k) { system_.Queue(Make(InputEvent::Type::KeyDown, k)); }
void ScriptedInput::Release(KeyCode k) { system_.Queue(Make(InputEvent::Type::KeyUp, k)); }
// Both events are queued together. Once they are applied in the same frame, the key shows a down
// and an up edge but is not held, so code that polls GetKey misses it.
void ScriptedInput::Tap(KeyCode k) {
    Press(k);
    Release(k);
}
void ScriptedInput::MoveMouse(Vector2 p) {
    InputEvent e = Make(InputEvent::Type::MouseMove);
    e.position = p;
    // Measured from the last position scripted here, not from the system's mouse position, so
    // other mouse input does not change it.
    e.delta = p - mouse_;
    mouse_ = p;
    system_.Queue(e);
}
void ScriptedInput::MouseButton(int button, bool down) {
    InputEvent e = Make(InputEvent::Type::MouseButton);
    e.index = button;
    e.down = down;
    system_.Queue(e);
}
void ScriptedInput::Scroll(Vector2 d) {
    InputEvent e = Make(InputEvent::Type::MouseWheel);
    e.delta = d;
    system_.Queue(e);
}
void ScriptedInput::TouchDown(int finger, Vector2 p) {
    InputEvent e = Make(InputEvent::Type::TouchDown);
    e.index = finger;
    e.position = p;
    system_.Queue(e);
}
void ScriptedInput::TouchMove(int finger, Vector2 p) {
    InputEvent e = Make(InputEvent::Type::TouchMove);
    e.index = finger;
    e.position = p;
    system_.Queue(e);
}
void ScriptedInput::TouchUp(int finger, Vector2 p) {
    InputEvent e = Make(InputEvent::Type::TouchUp);
    e.index = finger;
    e.position = p;
    system_.Queue(e);
}
void ScriptedInput::ControllerAxis(int axis, float value) {
    InputEvent e = Make(InputEvent::Type::ControllerAxis);
    e.index = axis;
    e.value = value;
    system_.Queue(e);
}
void ScriptedInput::SetAcceleration(Vector3 g) {
    InputEvent e = Make(InputEvent::Type::Acceleration);
    e.vector = g;
    system_.Queue(e);
}

// ---------------------------------------------------------------- facade

namespace {
void UnknownOnce(std::string_view name) {
    // Kept for the whole run, so a wrong name queried in every frame logs one error instead of
    // flooding the log.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        Log::Error(Format("Input: no axis or button is named '{0}' (see content/input.json)", std::string(name)));
}
}  // namespace

bool Input::GetKey(KeyCode k) { auto* s = InputSystem::Current(); return s && s->Key(k); }
bool Input::GetKeyDown(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyUp(k); }
bool Input::AnyKey() { auto* s = InputSystem::Current(); return s && s->AnyHeld(); }
bool Input::AnyKeyDown() { auto* s = InputSystem::Current(); return s && s->AnyDown(); }

float Input::GetAxis(std::string_view name) {
    auto* s = InputSystem::Current();
    float v = 0, r = 0;
    // With no system the result is 0 and nothing is logged, because the name cannot be judged
    // then.
    if (s && !s->FindAxis(name, v, r)) UnknownOnce(name);
    return v;
}
float Input::GetAxisRaw(std::string_view name) {
    auto* s = InputSystem::Current();
    float v = 0, r = 0;
    if (s && !s->FindAxis(name, v, r)) UnknownOnce(name);
    return r;
}
bool Input::HasAxis(std::string_view name) {
    auto* s = InputSystem::Current();
    float v, r;
    // Needs no starting values, since FindAxis writes both on every path. An override alone makes
    // the name count, and an unknown one is not logged.
    return s && s->FindAxis(name, v, r);
}
bool Input::GetButton(std::string_view name) {
    auto* s = InputSystem::Current();
    bool h = false, d = false, u = false;
    // ButtonState always fills all three flags; this and the two methods below differ only in
    // which one they return.
    if (s && s->ButtonState(name, h, d, u) < 0) UnknownOnce(name);
    return h;
}
bool Input::GetButtonDown(std::string_view name) {
    auto* s = InputSystem::Current();
    bool h = false, d = false, u = false;
    if (s && s->ButtonState(name, h, d, u) < 0) UnknownOnce(name);
    return d;
}
bool Input::GetButtonUp(std::string_view name) {
    auto* s = InputSystem::Current();
    bool h = false, d = false, u = false;
    if (s && s->ButtonState(name, h, d, u) < 0) UnknownOnce(name);
    return u;
}

// Numbers outside 0 to 4 become None. Without the test, 5 would land on JoystickButton0.
static KeyCode MouseKey(int b) {
    return (b >= 0 && b <= 4) ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b) : KeyCode::None;
}
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vector2 Input::MousePosition() { auto* s = InputSystem::Current(); return s ? s->mousePosition : Vector2::zero; }
Vector2 Input::MouseDelta() { auto* s = InputSystem::Current(); return s ? s->mouseDelta : Vector2::zero; }
Vector2 Input::MouseScrollDelta() { auto* s = InputSystem::Current(); return s ? s->wheelDelta : Vector2::zero; }
bool Input::MousePresent() { auto* s = InputSystem::Current(); return s && s->mouseSeen; }

int Input::TouchCount() { auto* s = InputSystem::Current(); return s ? static_cast<int>(s->touches.size()) : 0; }
Touch Input::GetTouch(int i) {
    auto* s = InputSystem::Current();
    // Indexes are positions in the current list and shift when a touch ends, so a finger should be
    // followed by its fingerId.
    if (!s || i < 0 || i >= static_cast<int>(s->touches.size())) {
        Log::Error(Format("Input.GetTouch({0}): there are {1} touches", i, TouchCount()));
        return Touch{};
    }
    return s->touches[static_cast<std::size_t>(i)];
}
bool Input::TouchSupported() { auto* s = InputSystem::Current(); return s && s->mouseAsTouch; }
// Without a system it reports a device lying flat and still, so tilt code sees no lean.
Vector3 Input::Acceleration() { auto* s = InputSystem::Current(); return s ? s->acceleration : Vector3{0, 0, -1}; }
bool Input::AccelerometerAvailable() { auto* s = InputSystem::Current(); return s && s->sensorAvailable; }

}  // namespace platform
