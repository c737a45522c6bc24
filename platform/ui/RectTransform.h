#pragma once
// The 2D layout of a UI object: a rectangle placed relative to its parent's
// rectangle by anchors, pivot, anchored position and size delta. It drives the
// object's Transform (local position); rotation and scale stay the Transform's.
// The root of a canvas has no parent rectangle: its canvas sets its size.
#include "platform/core/Rect.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class GameObject;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Edges relative to the anchors: offsetMin is the lower-left corner, offsetMax the upper-right.
    Vector2 OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 OffsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Left and right insets as a stretched element reads them (right counts inwards).
    float Left() const { return OffsetMin().x; }
    float Right() const { return -OffsetMax().x; }

    // Local rectangle: the pivot at the origin.
    Rect GetRect() const;
    float Width() const { return GetRect().width; }
    float Height() const { return GetRect().height; }
    // Sets the size along an axis, keeping the anchors (the size delta absorbs it).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors on one edge of the parent, inset from it, with a size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretch to the parent's rectangle with no offsets.
    void StretchToParent();

    // Bottom-left, top-left, top-right, bottom-right in world space (screen pixels for an overlay canvas).
    void GetWorldCorners(Vector3 out[4]) const;
    // Axis-aligned screen rectangle around the world corners.
    Rect ScreenRect() const;
    // Whether a screen point lies in the rectangle (rotation and scale respected).
    bool ContainsScreenPoint(Vector2 screen) const;
    // Screen point into this rectangle's local space (pivot at the origin).
    Vector2 ScreenToLocal(Vector2 screen) const;

    // The parent's RectTransform, or null at a canvas root.
    RectTransform* ParentRect() const;
    // Writes the layout into the Transform, here and below.
    void ApplyLayout();

    // World position and local scale as game code reads them.
    Vector3 WorldPosition() const;
    Vector3 LocalScale() const;

private:
    void Changed(bool sizeChanged);
    void ApplySelf();
    // Under a parent whose rectangle is already known: the walk down a tree
    // measures each rectangle once instead of climbing to the root for each.
    void ApplyUnder(const Rect& parentRect);
    void ApplyUnderOnly(const Rect& parentRect);
    Rect RectIn(Vector2 parentSize) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
};

// A new UI object: a GameObject with a RectTransform, under `parent` when given.
RectTransform& CreateUIObject(std::string name, RectTransform* parent = nullptr);
// The RectTransform of an object, made when missing.
RectTransform& RectOf(GameObject& object);

}  // namespace platform
