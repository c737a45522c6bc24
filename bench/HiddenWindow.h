#pragma once
// A window the benches draw into without showing it or waiting for vsync.

#include <memory>

#include "platform/app/Window.h"

inline std::unique_ptr<platform::Window> HiddenBenchWindow(int width = 1280, int height = 720) {
    platform::Window::Settings ws;
    ws.width = width;
    ws.height = height;
    ws.hidden = true;
    ws.vsync = false;
    return platform::Window::Create(ws);
}
