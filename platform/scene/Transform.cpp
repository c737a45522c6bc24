#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

namespace {
// A flattened axis has no inverse, so it gives 0 instead of infinity: scale (2, 0, 1) becomes
// (0.5, 0, 1).
Vector3 SafeInverseScale(Vector3 s) {
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

// The parent's getters call Refresh in turn, so one read brings every dirty ancestor up to date.
void Transform::Refresh() const {
    if (!dirty_) return;
    if (parent_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = parent_->Rotation() * localRotation_;
        lossyScale_ = Vector3::Scale(parent_->LossyScale(), localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::Invalidate() {
    // Every descendant's world pose depends on this one (hierarchies are shallow: recursion
    // instead of a stack allocated on every move).
    dirty_ = true;
    hasChanged_ = true;
    ++poseVersion_;
    for (Transform* c : children_) c->Invalidate();
}

// NaN or infinity would poison every descendant and the physics: refuse it.
template <typename T>
bool Transform::Accept(T& field, const T& value, const char* what) {
    if (!value.IsFinite()) {
        Log::Error(Format("'{0}': a non-finite {1} was refused", Name(), what));
        return false;
    }
    field = value;
    Invalidate();
    return true;
}

void Transform::SetLocalPosition(Vector3 p) { Accept(localPosition_, p, "position"); }
void Transform::SetLocalRotation(Quaternion q) {
    // A non-finite quaternion skips normalizing and goes on as it is, so that Accept can refuse
    // it.
    if (q.IsFinite()) q = q.Normalized();
    Accept(localRotation_, q, "rotation");
}
void Transform::SetLocalScale(Vector3 s) { Accept(localScale_, s, "scale"); }

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetRotation(q);
    SetPosition(p);
}

// Climbs the parents with local values instead of the cached lossy scale, so it stays exact under
// skew. With no rotation, scale 2 and position 10, a coordinate of 1 becomes 12.
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    // Undoes TransformPoint in reverse order, outermost parent first: position, then rotation,
    // then scale.
    return Vector3::Scale(SafeInverseScale(localScale_), Quaternion::Inverse(localRotation_) * (inParent - localPosition_));
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    return Vector3::Scale(SafeInverseScale(localScale_), Quaternion::Inverse(localRotation_) * inParent);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    SetRotation(Quaternion::AngleAxis(degrees, worldAxis) * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    Vector3 p = point + q * (Position() - point);
    SetRotation(q * Rotation());
    SetPosition(p);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - Position();
    // A target at this position gives no direction to look in, so the rotation is kept.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A dead parent counts as none: the object becomes a root.
    if (parent && !parent->IsAlive()) parent = nullptr;
    // IsChildOf is true for the transform itself, so this refuses self-parenting too. A cycle
    // would make the walks over parents and children endless.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error(Format("'{0}' cannot become a child of its own descendant '{1}'", Name(), parent->Name()));
        return;
    }
    // Read before the links change, because the world getters compute from parent_.
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 lossy = LossyScale();
    World& world = World::Current();
    if (parent_) parent_->RemoveChild(this);
    GameObject& self = GetGameObject();
    if (parent) {
        // Children live in their parent's scene.
        if (parent->GetGameObject().sceneId_ != self.sceneId_) {
            // The old parent has already dropped this child, so parent_ is cleared to match before
            // the object moves between scenes.
            parent_ = nullptr;
            world.MoveGameObjectToScene(self, parent->GetGameObject().GetScene());
        }
        parent->children_.push_back(this);
    }
    parent_ = parent;
    ++hierarchyVersion_;
    if (worldPositionStays) {
        // Solves for local values that give the old world pose under the new parent: a lossy scale
        // of 2 under a parent of 4 needs a local scale of 0.5. Under skew or a zero parent scale
        // the match is not exact.
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(pos);
            localRotation_ = (Quaternion::Inverse(parent_->Rotation()) * rot).Normalized();
            localScale_ = Vector3::Scale(lossy, SafeInverseScale(parent_->LossyScale()));
        } else {
            localPosition_ = pos;
            localRotation_ = rot;
            localScale_ = lossy;
        }
    }
    Invalidate();
    // The new parent may differ in active state, which can enable or disable this whole subtree.
    world.OnActiveChanged(self);
}

void Transform::RemoveChild(Transform* child) { std::erase(children_, child); }

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    // Each pass takes one name off the path: "a/b" looks for "a" here, then "b" below it. An empty
    // path finds nothing and gives null, not this transform.
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->IsAlive() && c->Name() == head) { next = c; break; }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (!parent_) {
        // Roots: order of the scene's roots.
        auto roots = GetGameObject().GetScene().GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->GetTransform() == this) return static_cast<int>(i);
        return 0;
    }
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    // The range is taken after the removal, so the index is the final place: moving A to 1 in A,
    // B, C gives B, A, C. SetAsLastSibling relies on the clamp with its huge index.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::LocalToWorld(float out[16]) const {
    Quaternion q = Rotation();
    Vector3 s = LossyScale();
    Vector3 p = Position();
    Vector3 cx = q * Vector3(s.x, 0, 0), cy = q * Vector3(0, s.y, 0), cz = q * Vector3(0, 0, s.z);
    const float m[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, p.x, p.y, p.z, 1};
    std::copy(m, m + 16, out);
}

}  // namespace platform
