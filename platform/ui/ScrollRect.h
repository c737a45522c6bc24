#pragma once
// A scroll view: drags and wheel turns move the content inside the viewport,
// with inertia after a fling and an elastic or hard stop at the edges.
#include "platform/core/Event.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;          // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 30.0f;  // canvas units per wheel notch
    Event<Vector2> onValueChanged;    // normalised position

    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero; }
    bool Dragging() const { return dragging_; }

    // 0 at the left and bottom, 1 at the right and top. Content that fits
    // in the viewport reads 0 and ignores sets.
    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float HorizontalNormalizedPosition() const { return Normalized(0); }
    float VerticalNormalizedPosition() const { return Normalized(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

    void LateUpdate() override;
    // One step of the spring and inertia by hand (LateUpdate uses the unscaled frame time).
    void Step(float dt);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform& View() const;
    // Content and view bounds in the view's local space.
    void Bounds(Rect& view, Rect& contentBounds, Vector2 delta = Vector2::zero) const;
    Vector2 Offset(Vector2 delta) const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float v);
    void SetContentPosition(Vector2 p);

    Vector2 velocity_;
    Vector2 pointerStart_, contentStart_, prevPosition_;
    bool dragging_ = false;
    Vector2 lastNormalized_{-1, -1};
};

}  // namespace platform
