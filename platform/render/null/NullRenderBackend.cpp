#include "platform/render/null/NullRenderBackend.h"

#include "platform/render/RenderSystem.h"

namespace platform {

void NullRenderBackend::BeginFrame(int w, int h) {
    width_ = w;
    height_ = h;
    frames_.clear();
    batches_.clear();
}

void NullRenderBackend::DrawCamera(const CameraFrame& frame, RenderStats& stats) {
    // One call per item: no batching without a GPU to batch for.
    for (const auto* list : {&frame.opaque, &frame.transparent})
        for (const DrawItem& d : *list) {
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(d.mesh->IndexCount(d.submesh) / 3);
        }
    if (frame.sunShadows) {
        stats.shadowDrawCalls += static_cast<int>(frame.shadowCasters.size());
        stats.drawCalls += static_cast<int>(frame.shadowCasters.size());
    }
    frames_.push_back(frame);
}

void NullRenderBackend::Draw2D(const std::vector<Draw2DBatch>& batches, Vector2, RenderStats& stats) {
    // Replaces the list, so only the frame's last call remains, whereas DrawCamera appends.
    batches_ = batches;
    stats.drawCalls += static_cast<int>(batches.size());
}

std::unique_ptr<RenderBackend> RenderSystem::CreateNullBackend() { return std::make_unique<NullRenderBackend>(); }

}  // namespace platform
