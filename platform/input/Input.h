#pragma once
// Keys, named axes and buttons, mouse, touches and the accelerometer, read
// through the static Input facade. Values change once per frame, at its start.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace platform {

enum class KeyCode : std::uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Comma, Period, Slash, Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, BackQuote, Backslash,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadEnter,
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
    // Game controller buttons, in SDL's controller order: A, B, X, Y, Back,
    // Guide, Start, left stick, right stick, left and right shoulder, d-pad up,
    // down, left, right.
    JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4, JoystickButton5,
    JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9, JoystickButton10, JoystickButton11,
    JoystickButton12, JoystickButton13, JoystickButton14, JoystickButton15,
    Count
};

// "a", "space", "left shift", "up", "mouse 0", "joystick button 3", "F1", or
// the enumerator name ("LeftShift"); case and spaces do not matter.
KeyCode KeyCodeFromName(std::string_view name);
// A key by its SDL name ("Up", "Left Shift", "Keypad 8", "R", "="); None when
// SDL knows no such key or the game reads no such key.
KeyCode KeyCodeFromSdlName(std::string_view name);
std::string KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // pixels from the bottom-left
    Vector2 deltaPosition;  // since the last frame
    Vector2 rawPosition;    // where it began
};

enum class CursorLockMode { None, Locked, Confined };

struct Cursor {
    static inline bool visible = true;
    static inline CursorLockMode lockState = CursorLockMode::None;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();

    // Smoothed by the axis's sensitivity and gravity; 0 for an unknown name
    // (with one error per name).
    static float GetAxis(std::string_view name);
    // -1, 0 or 1 for keys; dead-zoned analogue values.
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool HasAxis(std::string_view name);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();     // pixels from the bottom-left
    static Vector2 MouseDelta();        // pixels this frame
    static Vector2 MouseScrollDelta();  // wheel notches this frame
    static bool MousePresent();

    static int TouchCount();
    // Out of range gives a default touch with an error.
    static Touch GetTouch(int index);
    static bool TouchSupported();

    // In g; at rest flat on a table (0, 0, -1). Emulated with keys on the desktop.
    static Vector3 Acceleration();
    static bool AccelerometerAvailable();
};

}  // namespace platform
