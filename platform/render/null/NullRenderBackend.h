#pragma once
#include "platform/render/RenderBackend.h"

namespace platform {

// Headless backend: draws nothing, keeps the last frame's camera frames and
// 2D batches so tests can look at what would have been drawn.
class NullRenderBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const CameraFrame& frame, RenderStats& stats) override;
    void Draw2D(const std::vector<Draw2DBatch>& batches, Vector2 screen, RenderStats& stats) override;
    void EndFrame() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    bool OutputSize(int&, int&) const override { return false; }

    const std::vector<CameraFrame>& Frames() const { return frames_; }
    const std::vector<Draw2DBatch>& Batches2D() const { return batches_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::vector<CameraFrame> frames_;
    std::vector<Draw2DBatch> batches_;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
