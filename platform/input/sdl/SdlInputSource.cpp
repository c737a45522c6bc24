#include "platform/input/sdl/SdlInputSource.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

KeyCode SdlInputSource::FromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // a phone's Back button
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        default: return KeyCode::None;
    }
}

KeyCode KeyCodeFromSdlName(std::string_view name) {
    const std::string text(name);
    if (text.empty()) return KeyCode::None;
    // SDL's names of the physical keys: a table lookup, no video needed.
    const SDL_Scancode sc = SDL_GetScancodeFromName(text.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? KeyCode::None : SdlInputSource::FromScancode(sc);
}

SdlInputSource::SdlInputSource(InputSystem& system, SDL_Window* window) : system_(system), window_(window) {
    // Failure is only a warning, because keyboard, mouse and touch do not depend on these
    // subsystems.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        Log::Warning(Format("Input: game controllers and sensors are unavailable: {0}", SDL_GetError()));
    // Takes the first accelerometer that opens. One that fails to open is passed over and the
    // search goes on, and sensorAvailable is set only once a sensor is really open.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) {
            system_.sensorAvailable = true;
            break;
        }
    }
    // Registers last, when the members and the sensor are already set up.
    system_.AddSource(this);
}

SdlInputSource::~SdlInputSource() {
    // The world (and its input system) may have gone first.
    if (InputSystem::Current() == &system_) system_.RemoveSource(this);
    // Device handles are closed before their subsystems are shut down below. The map stores void
    // pointers to keep SDL types out of the header, hence the casts.
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInputSource::Handle(const SDL_Event& e) {
    int winH = 0, winW = 0;
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    int drawW = winW, drawH = winH;
    if (window_) SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    // Pixels from the bottom-left, in drawable pixels (what the renderer and UI use).
    const float sx = winW > 0 ? static_cast<float>(drawW) / winW : 1.0f;
    const float sy = winH > 0 ? static_cast<float>(drawH) / winH : 1.0f;
    auto toScreen = [&](float x, float y) { return Vector2{x * sx, (static_cast<float>(winH) - y) * sy}; };
    InputEvent ev;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return;
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            ev.key = FromScancode(e.key.keysym.scancode);
            if (ev.key == KeyCode::None) return;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as touches
            ev.type = InputEvent::Type::MouseMove;
            ev.position = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            ev.delta = {e.motion.xrel * sx, -e.motion.yrel * sy};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            ev.type = InputEvent::Type::MouseButton;
            ev.down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL: 1 left, 2 middle, 3 right; ours: 0 left, 1 right, 2 middle.
            const int map[] = {-1, 0, 2, 1, 3, 4};
            ev.index = e.button.button <= 5 ? map[e.button.button] : -1;
            if (ev.index < 0) return;
            break;
        }
        case SDL_MOUSEWHEEL:
            ev.type = InputEvent::Type::MouseWheel;
            ev.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                                               : (e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp : InputEvent::Type::TouchMove);
            ev.index = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            ev.position = {e.tfinger.x * drawW, (1.0f - e.tfinger.y) * drawH};
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (c) {
                int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                controllers_[id] = c;
                system_.controllersConnected = static_cast<int>(controllers_.size());
                // Its accelerometer tilts like a phone when it has one (gyro rates alone give no roll).
                if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                    SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
                    Log::Info("Input: the game controller's accelerometer tilts the car");
                Log::Info(Format("Input: game controller '{0}' connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
            }
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                controllers_.erase(it);
                system_.controllersConnected = static_cast<int>(controllers_.size());
            }
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            ev.type = InputEvent::Type::ControllerAxis;
            ev.index = e.caxis.axis;
            float v = e.caxis.value / 32767.0f;
            // Sticks report down as positive; ours is up.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
            ev.value = v;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button >= 16) return;
            ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            ev.key = static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + e.cbutton.button);
            break;
        case SDL_SENSORUPDATE:
            // m/s^2 in device axes; ours are in g.
            ev.type = InputEvent::Type::Acceleration;
            ev.vector = {e.sensor.data[0] / SDL_STANDARD_GRAVITY, e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                         e.sensor.data[2] / SDL_STANDARD_GRAVITY};
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor != SDL_SENSOR_ACCEL) return;
            ev.type = InputEvent::Type::Acceleration;
            ev.index = 1;
            ev.vector = {e.csensor.data[0] / SDL_STANDARD_GRAVITY, e.csensor.data[1] / SDL_STANDARD_GRAVITY,
                         e.csensor.data[2] / SDL_STANDARD_GRAVITY};
            break;
        default: return;
    }
    system_.Queue(ev);
}

void SdlInputSource::ApplyCursor() {
    // The last applied values are cached, so SDL is called only when something changed. The cache
    // starts as visible and unlocked.
    if (Cursor::visible != cursorVisible_) {
        cursorVisible_ = Cursor::visible;
        SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
    }
    if (Cursor::lockState != lock_) {
        lock_ = Cursor::lockState;
        // Both modes are set on every change, so going from Locked to Confined ends relative mode
        // and starts the grab in one step.
        SDL_SetRelativeMouseMode(lock_ == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        if (window_) SDL_SetWindowGrab(window_, lock_ == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
}

}  // namespace platform
