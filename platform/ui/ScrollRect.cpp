/*
 * Moves a content rectangle inside a view by drag, wheel, velocity or normalised position. The
 * handlers and Step each work out a wanted anchored position, correct it with Offset and pass it
 * to SetContentPosition, which applies the axis locks and raises the event. Offset and the
 * normalised position both rest on Bounds, which measures the content in the view's local space.
 * During a drag Step only samples the velocity; once the drag ends, it uses that velocity for the
 * fling and the spring.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
// Resistance grows with the stretch, and the result stays below the view size. A stretch of 100 in
// a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretch);
}
}  // namespace

RectTransform& ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return *v;
    return RectOf(GetGameObject());
}

// `delta` shifts the measured content without moving it, so callers can test a position first.
// With no content both rectangles are equal, which leaves nothing to scroll or correct.
void ScrollRect::Bounds(Rect& view, Rect& cb, Vector2 delta) const {
    RectTransform& v = View();
    view = v.GetRect();
    RectTransform* c = content.Get();
    if (!c) {
        cb = view;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Transform& vt = v.GetTransform();
    Vector2 mn(Mathf::Infinity, Mathf::Infinity), mx(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (const Vector3& w : corners) {
        Vector3 l = vt.InverseTransformPoint(w);
        mn = Vector2::Min(mn, {l.x, l.y});
        mx = Vector2::Max(mx, {l.x, l.y});
    }
    mn += delta;
    mx += delta;
    // Content smaller than the view behaves as if as large, around its pivot.
    const Vector2 pivot = c->Pivot();
    for (int a = 0; a < 2; ++a) {
        float extra = view.Size()[a] - (mx[a] - mn[a]);
        if (extra > 0) {
            // The missing room is split by the pivot: content 50 short with pivot 1 grows by 50 at
            // its low end only.
            mn[a] -= extra * pivot[a];
            mx[a] += extra * (1.0f - pivot[a]);
        }
    }
    cb = Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

// Returns the shift that closes a gap between content and view after a trial move. If the
// content's low edge is at -80 and the view's at -100, the result is -20. Locked axes and
// unrestricted movement give 0.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, cb;
    Bounds(view, cb, delta);
    const bool on[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!on[a]) continue;
        if (cb.Min()[a] > view.Min()[a]) offset[a] = view.Min()[a] - cb.Min()[a];
        else if (cb.Max()[a] < view.Max()[a]) offset[a] = view.Max()[a] - cb.Max()[a];
    }
    return offset;
}

float ScrollRect::Normalized(int axis) const {
    Rect view, cb;
    Bounds(view, cb);
    const float range = cb.Size()[axis] - view.Size()[axis];
    if (range <= 1e-4f) return (view.Min()[axis] > cb.Min()[axis] + 1e-4f) ? 1.0f : 0.0f;
    // With the view from -100 to 100 and content from -250 to 150, the range is 200 and the result
    // 150 / 200 = 0.75.
    return (view.Min()[axis] - cb.Min()[axis]) / range;
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(v)) return;
    Rect view, cb;
    Bounds(view, cb);
    const float range = cb.Size()[axis] - view.Size()[axis];
    if (range <= 1e-4f) return;
    // Inverts Normalized. `v` is not clamped, so a value outside 0 to 1 puts the content past an
    // edge.
    const float wantMin = view.Min()[axis] - v * range;
    Vector2 p = c->AnchoredPosition();
    p[axis] += wantMin - cb.Min()[axis];
    SetContentPosition(p);
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 cur = c->AnchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->SetAnchoredPosition(p);
    Vector2 n = NormalizedPosition();
    if (n != lastNormalized_) {
        // Stored before the event is raised, so a listener that moves the content again is
        // compared with the new value.
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::LateUpdate() { Step(Time::UnscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    // Written as a negated test so that NaN is refused along with zero and negative times.
    if (!c || !(dt > 0.0f) || !std::isfinite(dt)) return;
    Vector2 offset = Offset(Vector2::zero);
    if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
        Vector2 pos = c->AnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float v = velocity_[a];
                float smooth = elasticity > 1e-4f ? elasticity : 1e-4f;
                pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + offset[a], v, smooth, dt);
                // Speeds below one unit per second are dropped, here and under inertia, so that
                // the motion comes to an end.
                if (std::fabs(v) < 1) v = 0;
                velocity_[a] = v;
            } else if (inertia) {
                // The power makes the decay independent of the frame rate: at 0.135, two steps of
                // half a second keep about 0.367 each, which is 0.135 together.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                pos[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += Offset(pos - c->AnchoredPosition());
        SetContentPosition(pos);
    }
    if (dragging_ && inertia) {
        Vector2 pos = c->AnchoredPosition();
        Vector2 v = (pos - prevPosition_) / dt;
        // Blends in the content's measured speed, so one uneven frame does not decide the fling: a
        // step of 0.02 seconds takes 20% of the new value.
        velocity_ = Vector2::Lerp(velocity_, v, dt * 10.0f);
    }
    // Kept up to date outside drags too, as the next sample is measured from here.
    prevPosition_ = c->AnchoredPosition();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::zero; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content) return;
    pointerStart_ = View().ScreenToLocal(e.position);
    contentStart_ = content->AnchoredPosition();
    prevPosition_ = contentStart_;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!dragging_ || !c || !IsActiveAndEnabled()) return;
    Vector2 local = View().ScreenToLocal(e.position);
    // Counted from the start of the drag, not from the last event, so corrections at an edge do
    // not add up and the content stays under the pointer.
    Vector2 pos = contentStart_ + (local - pointerStart_);
    Vector2 offset = Offset(pos - c->AnchoredPosition());
    // This brings the content back to the edge; an elastic view then lets it out again by the
    // damped amount, so a pull 100 too far shows about 43 in a view of 200.
    pos += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = View().GetRect();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], view.Size()[a]);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta;
    // A vertical wheel scrolls a horizontal-only view sideways.
    if (!vertical && horizontal && d.x == 0) d.x = d.y;
    Vector2 pos = c->AnchoredPosition();
    pos.x -= d.x * scrollSensitivity;
    pos.y -= d.y * scrollSensitivity;
    // The wheel stops at the edges for elastic views as well, without a rubber stretch.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
        pos += Offset(pos - c->AnchoredPosition());
    SetContentPosition(pos);
    velocity_ = Vector2::zero;
}

}  // namespace platform
