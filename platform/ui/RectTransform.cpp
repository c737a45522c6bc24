#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {
// The setters drop NaN and infinity, since one such value would spread through GetRect to the
// rectangles below.
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!Finite(v) || v == anchorMin_) return;
    anchorMin_ = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (!Finite(v) || v == anchorMax_) return;
    anchorMax_ = v;
    Changed(true);
}
// Both anchors are stored before the one layout pass, so the children are not placed against a
// half-changed rectangle.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (!Finite(min) || !Finite(max)) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Changed(true);
}
void RectTransform::SetPivot(Vector2 v) {
    if (!Finite(v) || v == pivot_) return;
    pivot_ = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!Finite(v) || (v.x == anchoredPosition_.x && v.y == anchoredPosition_.y)) return;
    anchoredPosition_ = v;
    // A move leaves the size alone, so the children's local positions still hold.
    Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (!Finite(v) || (v.x == sizeDelta_.x && v.y == sizeDelta_.y)) return;
    sizeDelta_ = v;
    Changed(true);
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, the corner is at -50; setting -30 gives offset 20, size 80 and position 10, so the edges are
// -30 and still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    if (!Finite(v)) return;
    Vector2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    Changed(true);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    if (!Finite(v)) return;
    Vector2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Changed(true);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform().Parent();
    return p ? p->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::GetRect() const {
    Vector2 parentSize = Vector2::zero;
    if (RectTransform* p = ParentRect()) parentSize = p->GetRect().Size();
    return RectIn(parentSize);
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
    Vector2 size = Vector2::Scale(anchorMax_ - anchorMin_, parentSize) + sizeDelta_;
    return Rect(-Vector2::Scale(size, pivot_), size);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) return;
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 parentSize = Vector2::zero;
    if (RectTransform* p = ParentRect()) parentSize = p->GetRect().Size();
    Vector2 sd = sizeDelta_;
    // Solves GetRect's sum for the size delta: a width of 300 under an 800 wide parent with
    // anchors 0 and 1 needs -500.
    sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!std::isfinite(inset) || !std::isfinite(size)) return;
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    anchorMin_[axis] = a;
    anchorMax_[axis] = a;
    sizeDelta_[axis] = size;
    // The anchored position refers to the pivot, not the edge. On the right edge, inset 10, size
    // 100 and pivot 0.5 give -10 - 50 = -60, which leaves the right side at -10.
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Changed(true);
}

void RectTransform::StretchToParent() {
    anchorMin_ = Vector2::zero;
    anchorMax_ = Vector2::one;
    sizeDelta_ = Vector2::zero;
    anchoredPosition_ = Vector2::zero;
    Changed(true);
}

void RectTransform::ApplySelf() {
    if (RectTransform* p = ParentRect()) {
        ApplyUnderOnly(p->GetRect());
        return;
    }
    if (GetComponent<Canvas>()) return;  // the canvas places its root
    Transform& t = GetTransform();
    Vector3 lp = t.LocalPosition();
    const Vector2 local = anchoredPosition_;
    if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition(Vector3(local.x, local.y, lp.z));
}

void RectTransform::ApplyUnderOnly(const Rect& pr) {
    Vector2 aMin = pr.Min() + Vector2::Scale(anchorMin_, pr.Size());
    Vector2 aMax = pr.Min() + Vector2::Scale(anchorMax_, pr.Size());
    const Vector2 local = aMin + Vector2::Scale(aMax - aMin, pivot_) + anchoredPosition_;
    Transform& t = GetTransform();
    Vector3 lp = t.LocalPosition();
    if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition(Vector3(local.x, local.y, lp.z));
}

void RectTransform::ApplyLayout() {
    ApplySelf();
    const Rect mine = GetRect();
    for (Transform* child : GetTransform().Children())
        if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) rt->ApplyUnder(mine);
}

void RectTransform::ApplyUnder(const Rect& parentRect) {
    ApplyUnderOnly(parentRect);
    const Rect mine = RectIn(parentRect.Size());
    for (Transform* child : GetTransform().Children())
        if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) rt->ApplyUnder(mine);
}

void RectTransform::Changed(bool sizeChanged) {
    if (sizeChanged) ApplyLayout();
    else ApplySelf();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    // Place the ancestors top-down first, so a parent resized this frame has moved this object.
    const RectTransform* chain[64];
    int n = 0;
    // The chain runs from this object upwards, at most 64 long, and is then applied backwards so
    // that the topmost comes first.
    for (const RectTransform* p = this; p && n < 64; p = p->ParentRect()) chain[n++] = p;
    while (n-- > 0) const_cast<RectTransform*>(chain[n])->ApplySelf();
    Rect r = GetRect();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint(Vector3(r.XMin(), r.YMin(), 0));
    out[1] = t.TransformPoint(Vector3(r.XMin(), r.YMax(), 0));
    out[2] = t.TransformPoint(Vector3(r.XMax(), r.YMax(), 0));
    out[3] = t.TransformPoint(Vector3(r.XMax(), r.YMin(), 0));
}

Rect RectTransform::ScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Rotation can make any corner the extreme one, so all four are compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    // The object's own depth is used, so a point on an unrotated rectangle's plane lands at local
    // depth 0.
    Vector3 p = GetTransform().InverseTransformPoint(Vector3(screen.x, screen.y, GetTransform().Position().z));
    return {p.x, p.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Rect r = GetRect();
    Vector2 p = ScreenToLocal(screen);
    // Closed on every edge, so a click on a button's border counts.
    return p.x >= r.XMin() && p.x <= r.XMax() && p.y >= r.YMin() && p.y <= r.YMax();
}

Vector3 RectTransform::WorldPosition() const { return GetTransform().Position(); }
Vector3 RectTransform::LocalScale() const { return GetTransform().LocalScale(); }

RectTransform& CreateUIObject(std::string name, RectTransform* parent) {
    GameObject& go = GameObject::Create(std::move(name), parent ? &parent->GetTransform() : nullptr);
    go.SetLayer(5);  // the UI layer
    RectTransform& rt = go.AddComponent<RectTransform>();
    // No setter has run yet, so this first pass brings the Transform in line with the default
    // anchors and size.
    rt.ApplyLayout();
    return rt;
}

RectTransform& RectOf(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

}  // namespace platform
