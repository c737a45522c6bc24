/*
 * Measures frame and physics times into ring buffers and shows them with render and world counts
 * in an ImGui window. OnFrameBegin stores the finished frame's times and restarts the clocks; the
 * physics time comes from RecordPhysicsStep or, until that is first called, from OnAfterSimulate.
 * Drawing is driven by the render system's afterFrame event, and F1 toggles the window.
 */
#include "platform/render/gl/DevOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>

#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace platform {

namespace {
// The overlay that RecordPhysicsStep reports to: the one constructed last, not owned here.
DevOverlay* g_overlay = nullptr;
}

DevOverlay::DevOverlay(SDL_Window* window, RenderSystem& render) : window_(window), render_(render) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    // The context must exist before either backend starts. If one fails, ok_ stays false and the
    // overlay neither draws nor takes events, while timing goes on.
    ok_ = window && ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext()) &&
#ifdef CRUMPLE_GLES
          ImGui_ImplOpenGL3_Init("#version 300 es");
#else
          ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
    render_.afterFrame.Subscribe([this] { Draw(); });
    lastFrame_ = std::chrono::steady_clock::now();
    g_overlay = this;
}

DevOverlay::~DevOverlay() {
    if (g_overlay == this) g_overlay = nullptr;
    // The GL backend deletes its GL objects on shutdown, which needs a current context. Both
    // backends must go before the ImGui context they are attached to.
    if (ok_ && SDL_GL_GetCurrentContext()) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

void DevOverlay::RecordPhysicsStep(float ms) {
    if (!g_overlay) return;
    // Steps add up within a frame. Once anything has been reported, the wall-clock measurement in
    // OnAfterSimulate stays off for good.
    g_overlay->physicsThisFrame_ += ms;
    g_overlay->reported_ = true;
}

void DevOverlay::HandleEvent(const SDL_Event& e) {
    // Key repeat is ignored so that holding F1 does not make the window flicker.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) visible = !visible;
    if (visible && ok_) ImGui_ImplSDL2_ProcessEvent(&e);
}

void DevOverlay::OnFrameBegin() {
    auto now = std::chrono::steady_clock::now();
    // The sample spans the previous frame's start to this one's, so the physics time stored beside
    // it must be saved before it is reset below.
    frameMs_[cursor_] = std::chrono::duration<float, std::milli>(now - lastFrame_).count();
    physicsMs_[cursor_] = physicsThisFrame_;
    cursor_ = (cursor_ + 1) % static_cast<int>(frameMs_.size());
    lastFrame_ = now;
    physicsThisFrame_ = 0;
    stepStart_ = now;
}

void DevOverlay::OnSimulate(float) {}

// The frame's physics steps run back to back right after input, and this system's
// callback comes last in each: from the frame start to the last step's end is their
// whole cost (behaviours' steps, wheels, the body step, contact callbacks).
void DevOverlay::OnAfterSimulate() {
    if (reported_) return;
    // Assigned, not added, because each reading already starts at the frame start: steps ending at
    // 2 ms and 4 ms leave 4, not 6.
    physicsThisFrame_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - stepStart_).count();
}

void DevOverlay::Draw() {
    if (!visible || !ok_) return;
    // Both backends must begin their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    // Passing &visible adds a close button that clears the same flag F1 toggles.
    ImGui::Begin("Developer (F1)", &visible, ImGuiWindowFlags_AlwaysAutoResize);
    const int n = static_cast<int>(frameMs_.size());
    // cursor_ marks the next slot to write, so the newest sample is one behind it; adding n keeps
    // the index valid when cursor_ is 0.
    float last = frameMs_[(cursor_ + n - 1) % n];
    float peak = *std::max_element(frameMs_.begin(), frameMs_.end());
    ImGui::Text("Frame %.2f ms (%.0f fps), peak %.2f ms", last, last > 0 ? 1000.0f / last : 0.0f, peak);
    const float lastPhysics = physicsMs_[(cursor_ + n - 1) % n];
    const float physicsPeak = *std::max_element(physicsMs_.begin(), physicsMs_.end());
    char label[64];
    std::snprintf(label, sizeof label, "0..%.0f ms", std::max(33.0f, peak));
    // Starting at cursor_ plots the oldest sample first. The scale is at least 33 ms: a peak of 20
    // still shows 0..33, a peak of 50 shows 0..50.
    ImGui::PlotLines("frame ms", frameMs_.data(), n, cursor_, label, 0.0f, std::max(33.0f, peak), ImVec2(260, 50));
    std::snprintf(label, sizeof label, "%.2f ms, peak %.2f", lastPhysics, physicsPeak);
    ImGui::PlotLines("physics ms", physicsMs_.data(), n, cursor_, label, 0.0f, std::max(16.0f, physicsPeak), ImVec2(260, 40));
    const RenderStats& s = render_.Stats();
    ImGui::Separator();
    ImGui::Text("Draw calls %d (shadow %d), batched items %d", s.drawCalls, s.shadowDrawCalls, s.batchedItems);
    ImGui::Text("Triangles %d, cameras %d, lights %d", s.triangles, s.cameras, s.lights);
    ImGui::Text("Renderers visible %d, culled %d, total %zu", s.visibleRenderers, s.culledRenderers, Renderer::All().size());
    if (World* w = World::TryCurrent()) {
        int objects = 0;
        w->ForEachObject([&](GameObject&) { ++objects; });
        ImGui::Text("Objects %d, behaviours %zu, scenes %d", objects, w->LiveBehaviourCount(), w->LoadedSceneCount());
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform
