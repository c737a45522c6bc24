#pragma once
#include <map>

#include "platform/input/InputSystem.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

// Turns SDL events (keyboard, mouse, touch, game controllers, the
// accelerometer) into input events. Fed by the window's event pump.
class SdlInputSource final : public InputSource {
public:
    SdlInputSource(InputSystem& system, SDL_Window* window);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Handle(const SDL_Event& e);
    // Applies Cursor::visible and Cursor::lockState; runs at every frame start.
    void ApplyCursor();
    void OnFrameBegin() override { ApplyCursor(); }

    static KeyCode FromScancode(int scancode);

private:
    InputSystem& system_;
    SDL_Window* window_;
    std::map<int, void*> controllers_;  // instance id -> SDL_GameController
    void* sensor_ = nullptr;
    bool cursorVisible_ = true;
    CursorLockMode lock_ = CursorLockMode::None;
};

}  // namespace platform
