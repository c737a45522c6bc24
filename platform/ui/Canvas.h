#pragma once
// Screen-space overlay canvases, their scaler, and canvas groups.
#include <cstdint>

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"

namespace platform {

class GameObject;
class RectTransform;

// The root of a UI tree, drawn over the 3D scene. Canvases draw in ascending
// sort order; within one canvas children draw after (over) their parents and
// later siblings over earlier ones. A disabled canvas draws nothing and takes no input.
class Canvas final : public Behaviour {
public:
    int sortOrder = 0;
    // A canvas below another one draws in its own sort order when set; otherwise it is part of its parent.
    bool overrideSorting = false;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Canvas units to screen pixels, from the scaler (1 without one).
    float ScaleFactor() const { return scaleFactor_; }
    // Size in canvas units (the root rectangle).
    Vector2 Size() const;
    // Screen pixels to the canvas's local space (origin at its centre) and back.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 local) const;

    // Sizes and places the root for a screen of this many pixels.
    void UpdateForScreen(Vector2 screenPixels);
    // The canvas an object belongs to (its nearest enabled ancestor canvas's root).
    static Canvas* Of(const GameObject& object);

    void Awake() override;
    void OnDestroy() override;
    // Changes when any canvas wakes or leaves, so the UI system knows its list is stale.
    static std::uint64_t Generation();

private:
    float scaleFactor_ = 1.0f;
    Vector2 screen_{1280.0f, 720.0f};
};

// How a canvas grows with the screen.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How ScaleWithScreenSize fits the reference into a screen of another shape:
    // by matchWidthOrHeight; Expand keeps the whole reference on screen (the canvas
    // grows along the longer side); Shrink fills the screen with it (the canvas is
    // cut along the shorter side).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                      // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, between blends them (logarithmically).
    float matchWidthOrHeight = 0.0f;

    float ComputeScale(Vector2 screenPixels) const;
};

// Fades and blocks a subtree. Alphas multiply down the tree; interactable and
// blocksRaycasts are and-ed, up to a group that ignores its parents.
class CanvasGroup final : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha_; }
    void SetAlpha(float a);

    static float AlphaOf(const GameObject& object);
    static bool InteractableOf(const GameObject& object);
    static bool BlocksRaycastsOf(const GameObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace platform
