/*
 * Fits canvases to the screen and answers questions about a UI tree by walking up its parents.
 * UpdateForScreen stores the screen size and the scale from CanvasScaler, and the two coordinate
 * conversions rely on both, so they are right for the last screen passed in. Canvas lookups go on
 * to the topmost canvas, while the CanvasGroup walks can stop early at a group that ignores its
 * parents.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// Shared by all canvases; compare it with a remembered value for inequality, as the number itself
// carries no meaning.
std::uint64_t canvasGeneration = 0;
}

void Canvas::Awake() {
    ++canvasGeneration;
    RectTransform& rt = RectOf(GetGameObject());
    rt.SetPivot({0.5f, 0.5f});
}

void Canvas::OnDestroy() { ++canvasGeneration; }

std::uint64_t Canvas::Generation() { return canvasGeneration; }

bool Canvas::IsRootCanvas() const {
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (p->GetGameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (auto* c = p->GetGameObject().GetComponent<Canvas>()) root = c;
    return root;
}

Vector2 Canvas::Size() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->GetRect().Size() : Vector2::zero;
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    // With a 1280x720 screen and scale 2, pixel (1280, 720) becomes (640, 360) / 2 = (320, 180);
    // CanvasToScreen reverses this.
    return (screen - screen_ * 0.5f) / (scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f);
}

Vector2 Canvas::CanvasToScreen(Vector2 local) const { return local * scaleFactor_ + screen_ * 0.5f; }

void Canvas::UpdateForScreen(Vector2 screen) {
    // Written as a negated test so that NaN is refused too. The previous layout then stays.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return;
    screen_ = screen;
    float scale = 1.0f;
    if (auto* scaler = GetComponent<CanvasScaler>()) scale = scaler->ComputeScale(screen);
    scaleFactor_ = scale;
    RectTransform& rt = RectOf(GetGameObject());
    Transform& t = GetTransform();
    Vector3 lp = t.LocalPosition();
    Vector3 want(screen.x * 0.5f, screen.y * 0.5f, lp.z);
    if (!(lp == want)) t.SetLocalPosition(want);
    if (!(t.LocalScale() == Vector3(scale, scale, 1.0f))) t.SetLocalScale(Vector3(scale, scale, 1.0f));
    rt.SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    rt.SetPivot({0.5f, 0.5f});
    // The size is in canvas units: 1920x1080 at scale 2 gives 960x540. ComputeScale returns only
    // positive finite values, so the division holds.
    rt.SetSizeDelta(screen / scale);
    rt.ApplyLayout();
}

Canvas* Canvas::Of(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->ParentObject())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
    float s = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f) {
        const float sw = screen.x / referenceResolution.x, sh = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight:
                // Blending logarithms makes doubling and halving cancel: with sw = 2, sh = 0.5 and
                // a match of 0.5 the scale is 1, where a linear blend would give 1.25.
                s = std::pow(2.0f, Mathf::Lerp(std::log2(sw), std::log2(sh), Mathf::Clamp01(matchWidthOrHeight)));
                break;
            case ScreenMatchMode::Expand: s = std::min(sw, sh); break;
            case ScreenMatchMode::Shrink: s = std::max(sw, sh); break;
        }
    }
    // Zero, negative, tiny or non-finite results fall back to 1, because callers divide by the
    // scale.
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

void CanvasGroup::SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1.0f;
    for (const GameObject* o = &object; o; o = o->ParentObject()) {
        if (auto* g = o->GetComponent<CanvasGroup>()) {
            // A group's own alpha counts before the walk stops: 0.5 under 0.5 gives 0.25, or 0.5
            // if the lower group ignores its parents.
            a *= g->Alpha();
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->ParentObject()) {
        if (auto* g = o->GetComponent<CanvasGroup>()) {
            // Tested before ignoreParentGroups, which shields a group from its ancestors but not
            // from its own flag.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->ParentObject()) {
        if (auto* g = o->GetComponent<CanvasGroup>()) {
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

}  // namespace platform
