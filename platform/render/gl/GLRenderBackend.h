#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/RenderBackend.h"

struct SDL_Window;

namespace platform {

// OpenGL 3.3 core (ES 3.0 shaders with one version line changed) on the
// current context: HDR scene target, sun shadow map, glow, then the 2D pass.
class GLRenderBackend final : public RenderBackend {
public:
    // `window` gives the drawable size; the context must be current.
    explicit GLRenderBackend(SDL_Window* window);
    ~GLRenderBackend() override;
    bool Ok() const { return ok_; }

    const char* Name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const CameraFrame& frame, RenderStats& stats) override;
    void Draw2D(const std::vector<Draw2DBatch>& batches, Vector2 screen, RenderStats& stats) override;
    void EndFrame() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    bool OutputSize(int& width, int& height) const override;
    bool RestoreAfterContextLoss() override;
    int LostMeshCount() const override;
    bool ContextLost() const override;
    bool ContextChanged() const override;

    int shadowMapSize = 2048;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SDL_Window* window_;
    void* context_ = nullptr;  // the context the objects were made in
    bool ok_ = false;
};

}  // namespace platform
