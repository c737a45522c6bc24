#pragma once
// The UI engine system: each frame it sizes the canvases for the screen, runs
// the layout, turns pointer samples into UI events (before the behaviours'
// updates) and hands the canvases' triangles to the 2D pass (at render).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/scene/EngineSystem.h"
#include "platform/ui/EventSystem.h"

namespace platform {

class Canvas;
class World;
class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    int sortOrder = 0;  // of its canvas
    int depth = 0;      // place in the draw order of all canvases; higher is in front
};

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;
    // The current world's system, added on first use.
    static UISystem& Get();
    static UISystem* Find();

    void OnFrameBegin() override;
    void OnRender() override;

    // Pointer input. The default reads the mouse and touches of the input
    // system; tests script their own.
    void SetPointerSource(std::shared_ptr<PointerSource> source) { source_ = std::move(source); }
    PointerSource* GetPointerSource() const { return source_.get(); }
    // A pointer must move this far (pixels) before a press becomes a drag.
    float dragThreshold = 10.0f;

    // Screen size the canvases fill; defaults to the 2D pass's screen.
    void SetScreenSize(std::optional<Vector2> pixels) { screenOverride_ = pixels; }
    Vector2 ScreenSize() const;

    // Canvases sized and laid out now (also done every frame).
    void UpdateLayout();
    // Graphics under a screen point that take raycasts, front to back.
    std::vector<RaycastResult> RaycastAll(Vector2 screen);
    // Whether the pointer was over a UI raycast target at its last event pass
    // (-1 the mouse, else a finger id).
    bool IsPointerOverUI(int pointerId = -1) const;
    bool IsPointOverUI(Vector2 screen) { return !RaycastAll(screen).empty(); }
    // Runs the pointer events for this frame's samples (OnFrameBegin does it for the source).
    void ProcessPointers(const std::vector<PointerSample>& samples);

    // The canvases' triangles, in draw order (OnRender submits them).
    std::vector<Draw2DBatch> BuildBatches();

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool overUI = false;
        std::vector<Ref<GameObject>> hovered;
    };
    void ProcessOne(PointerState& state, const PointerSample& s);
    void Release(PointerState& state, GameObject* hit);
    std::vector<Canvas*> RootCanvases();

    // Every canvas of the world in its object order, awake or not; rescanned
    // only when it may be stale.
    struct Known {
        Canvas* canvas;
        Ref<Canvas> alive;
        int sceneId;
    };
    void RefreshKnown(World& w);
    std::vector<Known> known_;
    World* knownWorld_ = nullptr;
    std::uint64_t knownGeneration_ = 0;

    std::shared_ptr<PointerSource> source_;
    std::optional<Vector2> screenOverride_;
    std::map<int, PointerState> pointers_;
    std::vector<std::vector<PointerSample>> samples_;
};

// Static access as game code asks it.
struct EventSystem {
    static bool IsPointerOverGameObject(int pointerId = -1) {
        auto* s = UISystem::Find();
        return s && s->IsPointerOverUI(pointerId);
    }
    static std::vector<RaycastResult> RaycastAll(Vector2 screen) { return UISystem::Get().RaycastAll(screen); }
};

}  // namespace platform
