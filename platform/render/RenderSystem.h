#pragma once
// The frame's render pass: culls renderers for every camera (setting
// isVisible), gathers lights and shadows, and hands the result to a backend.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/EngineSystem.h"

struct SDL_Window;

namespace platform {

class RenderSystem final : public EngineSystem, public Trackable {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    // The GL backend on the window's context; null (logged) when GL cannot start.
    static std::unique_ptr<RenderBackend> CreateGLBackend(SDL_Window* window);
    // Keeps the frames it is given for inspection; draws nothing.
    static std::unique_ptr<RenderBackend> CreateNullBackend();

    void OnRender() override;

    // Renders everything now (tests call this without a world tick).
    void RenderFrame();

    RenderBackend& Backend() { return *backend_; }
    const RenderStats& Stats() const { return stats_; }

    // Writes the next finished frame to a PNG. Failure is logged and reported
    // through screenshotDone(false).
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    // The same, for the frame that completes `frames` rendered frames from now (at least 1).
    void RequestScreenshotAfter(std::string path, int frames) {
        screenshotLater_ = std::move(path);
        screenshotCountdown_ = frames < 1 ? 1 : frames;
    }
    std::int64_t RenderedFrames() const { return renderedFrames_; }
    Event<bool> screenshotDone;
    // Runs after the 2D pass, before the frame is shown (developer overlay).
    Event<> afterFrame;

    // Nothing is drawn (a headless run): cameras are not culled for and no renderer
    // reports itself visible. Screenshots still need a drawing backend.
    void SetDrawsNothing(bool nothing) { drawsNothing_ = nothing; }
    bool DrawsNothing() const { return drawsNothing_; }
    // Draws only the frames a screenshot waits for (a headless run that saves one
    // picture at its end): the others cost nothing.
    void SetDrawsOnlyScreenshots(bool only) { drawsOnlyScreenshots_ = only; }

    // The app came back to the foreground (a phone may have lost the GPU context
    // meanwhile): before the next frame the renderer looks whether the context
    // still holds its objects, and makes them again only if not. A frame also
    // looks when the current context is not the one its objects were made in.
    void CheckContextBeforeNextFrame() { contextCheckDue_ = true; }
    int ContextChecks() const { return contextChecks_; }
    int ContextRestores() const { return contextRestores_; }

    // Frame size used when the backend has no output (null backend).
    void SetFallbackSize(int width, int height) { fallbackW_ = width; fallbackH_ = height; }

    static RenderSystem* Current();

    // Frustum test used for culling (exposed for tests).
    static bool BoundsInFrustum(const Bounds& b, const Matrix4x4& viewProjection);

private:
    CameraFrame BuildFrame(const Camera& camera, int width, int height);
    // The contact shadows in view, nearest first.
    void GatherContactShadows(CameraFrame& frame) const;
    // The backend's output size (or the fallback), handed to Screen and Draw2D.
    void UpdateScreenSize(int& width, int& height);
    // Makes the backend's objects again when they are not in the current context.
    void CheckContext();
    std::unique_ptr<RenderBackend> backend_;
    RenderStats stats_;
    std::string screenshotPath_;
    std::vector<char> visibleScratch_;
    std::string screenshotLater_;
    int screenshotCountdown_ = 0;
    std::int64_t renderedFrames_ = 0;
    int fallbackW_ = 1280, fallbackH_ = 720;
    bool drawsNothing_ = false;
    bool drawsOnlyScreenshots_ = false;
    bool contextCheckDue_ = false;
    int contextChecks_ = 0;
    int contextRestores_ = 0;
};

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgbaBottomUp, int width, int height);

}  // namespace platform
