#pragma once
#include <functional>
#include <string>

#include "platform/core/Event.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

// The desktop window with its GL 3.3 (or GL ES 3.0) context. All SDL events of the process
// pass through PumpEvents; the input system subscribes to them.
class Window {
public:
    struct Settings {
        std::string title = "Crumple";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;  // offscreen frames (screenshots, tests)
        bool gles = false;    // an OpenGL ES 3.0 context through EGL, as on a phone
    };

    // Null (with a logged error) when no window or context can be made.
    static std::unique_ptr<Window> Create(const Settings& settings);
    ~Window();

    // False once the user asked to close the window.
    bool PumpEvents();
    void Clear(float r, float g, float b);
    void Present();

    int Width() const;   // drawable pixels
    int Height() const;
    bool Focused() const { return focused_; }
    SDL_Window* Handle() const { return window_; }
    const std::string& GLVersion() const { return glVersion_; }
    bool IsGLES() const { return gles_; }

    Event<const SDL_Event&> sdlEvent;
    Event<bool> focusChanged;
    Event<> escapePressed;
    // The app is in the foreground again (a phone: its GL context may have been
    // lost and made anew meanwhile), or SDL reports it made a new context.
    Event<> returnedToForeground;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool focused_ = true;
    std::string glVersion_;
    bool gles_ = false;
};

}  // namespace platform
