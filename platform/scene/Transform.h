#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/scene/Component.h"

namespace platform {

class Matrix4x4;

enum class Space { World, Self };

// Position, rotation and scale in a parent-child hierarchy. Every GameObject has one.
// World values are cached and recomputed after a change to the object or an ancestor.
class Transform final : public Component {
public:
    Vector3 Position() const { Refresh(); return worldPosition_; }
    void SetPosition(Vector3 p);
    Quaternion Rotation() const { Refresh(); return worldRotation_; }
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    // World scale as far as a TRS can express it (exact without skew).
    Vector3 LossyScale() const { Refresh(); return lossyScale_; }

    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Forward() const { return Rotation() * Vector3::forward; }
    Vector3 Up() const { return Rotation() * Vector3::up; }
    Vector3 Right() const { return Rotation() * Vector3::right; }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f, Vector3::up)); }
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up, u)); }
    void SetRight(Vector3 r) { SetRotation(Quaternion::FromToRotation(Vector3::right, r)); }

    // Points take position, rotation and scale; directions take rotation only;
    // vectors take rotation and scale.
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 euler, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up);
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up) { LookAt(target.Position(), worldUp); }

    // Hierarchy. SetParent(nullptr) makes the object a root of its scene.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void DetachChildren();

    // Set when the pose of this transform or an ancestor changes; cleared by its reader.
    bool HasChanged() const { return hasChanged_; }
    void SetHasChanged(bool v) { hasChanged_ = v; }
    // Bumped on every pose change of this transform or an ancestor.
    std::uint64_t PoseVersion() const { return poseVersion_; }
    // Bumped whenever any transform changes parent (physics regathers compound bodies).
    static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }

    // Column-major 4x4 values for renderers (16 floats, m[col*4 + row]).
    void LocalToWorld(float out[16]) const;

private:
    friend class GameObject;
    friend class World;
    void Refresh() const;
    void Invalidate();
    void RemoveChild(Transform* child);
    template <typename T>
    bool Accept(T& field, const T& value, const char* what);

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 lossyScale_ = Vector3::one;
    bool hasChanged_ = true;
    std::uint64_t poseVersion_ = 0;
    static inline std::uint64_t hierarchyVersion_ = 0;
};

}  // namespace platform
