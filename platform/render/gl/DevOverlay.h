#pragma once
// The developer overlay (F1): frame and physics-step time graphs, draw calls,
// object counts. Debug telemetry only, never the game's UI.
#include <array>
#include <chrono>

#include "platform/scene/EngineSystem.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

class RenderSystem;

class DevOverlay final : public EngineSystem {
public:
    DevOverlay(SDL_Window* window, RenderSystem& render);
    ~DevOverlay() override;
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    void HandleEvent(const SDL_Event& e);
    void OnFrameBegin() override;
    void OnSimulate(float) override;
    void OnAfterSimulate() override;

    bool visible = false;
    // A physics system may report its own step time; otherwise the span
    // between this system's simulate hooks is used.
    static void RecordPhysicsStep(float milliseconds);

private:
    void Draw();
    SDL_Window* window_;
    RenderSystem& render_;
    bool ok_ = false;
    std::array<float, 120> frameMs_{}, physicsMs_{};
    int cursor_ = 0;
    float physicsThisFrame_ = 0;
    std::chrono::steady_clock::time_point lastFrame_, stepStart_;
    bool reported_ = false;
};

}  // namespace platform
