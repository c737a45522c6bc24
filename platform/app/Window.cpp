#include "platform/app/Window.h"

// epoxy before anything that could pull in GL headers.
#include <epoxy/gl.h>
#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<Window> Window::Create(const Settings& s) {
    // GL ES goes through EGL on X11 too, the way a phone makes its context.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, s.gles ? "1" : "0");
    // Back reaches the game as a key instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(Format("Window: video could not start: {0}", SDL_GetError()));
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, s.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, s.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws into its own framebuffer (with depth) and is copied here as colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (s.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (s.hidden ? SDL_WINDOW_HIDDEN : 0);
    SDL_Window* w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                     s.height, flags);
    if (!w) {
        Log::Error(Format("Window: could not be created: {0}", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        Log::Error(Format("Window: no {0} context: {1}", s.gles ? "OpenGL ES 3.0" : "OpenGL 3.3", SDL_GetError()));
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, ctx);
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    std::unique_ptr<Window> window(new Window());
    window->window_ = w;
    window->context_ = ctx;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->glVersion_ = version ? version : "unknown";
    window->gles_ = !epoxy_is_desktop_gl();
    if (s.gles && !window->gles_) Log::Warning("Window: an OpenGL ES context was asked for, but a desktop one was made");
    Log::Info(Format("Window: {0}x{1}, OpenGL {2}", window->Width(), window->Height(), window->glVersion_));
    return window;
}

Window::~Window() {
    // Released in reverse order of creation: context, window, then the subsystem both depend on.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        sdlEvent.Invoke(e);
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                    focused_ = true;
                    focusChanged.Invoke(true);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                    focused_ = false;
                    focusChanged.Invoke(false);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) escapePressed.Invoke();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
            case SDL_RENDER_DEVICE_RESET: returnedToForeground.Invoke(); break;
            default: break;
        }
    }
    return open;
}

void Window::Clear(float r, float g, float b) {
    // Set anew on each call, so a resized window needs no handler of its own.
    glViewport(0, 0, Width(), Height());
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

int Window::Width() const {
    int w = 0, h = 0;
    // Pixels can outnumber window units on a high-DPI screen: at a scale of 2, 1280 units are 2560
    // pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace platform
