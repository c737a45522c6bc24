#pragma once
// A lost GL context forced on the desktop: a second, unshared context made
// current on the same window, so every name the renderer knew means nothing.
#include <SDL.h>

#include <memory>

#include "platform/app/Window.h"

namespace testing_support {

// A small hidden window with its own context (GL ES 3.0 as a phone has it, or GL 3.3).
inline std::unique_ptr<platform::Window> SmallHiddenWindow(bool gles = false) {
    platform::Window::Settings ws;
    ws.gles = gles;
    ws.width = 320;
    ws.height = 180;
    ws.hidden = true;
    ws.vsync = false;
    ws.resizable = false;
    return platform::Window::Create(ws);
}

// Current while it lives; the window's own context is current again
// afterwards (the window deletes that one itself).
class LostContext {
public:
    explicit LostContext(SDL_Window* window) : window_(window), old_(SDL_GL_GetCurrentContext()) {
        fresh_ = SDL_GL_CreateContext(window);
        if (fresh_) SDL_GL_MakeCurrent(window, fresh_);
    }
    ~LostContext() {
        if (!fresh_) return;
        SDL_GL_MakeCurrent(window_, old_);
        SDL_GL_DeleteContext(fresh_);
    }
    LostContext(const LostContext&) = delete;
    LostContext& operator=(const LostContext&) = delete;
    bool Ok() const { return fresh_ != nullptr; }

private:
    SDL_Window* window_;
    SDL_GLContext old_;
    SDL_GLContext fresh_ = nullptr;
};

}  // namespace testing_support
