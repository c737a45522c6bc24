#pragma once
#include <memory>

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace platform {

// Deletes Bullet objects where their types are complete, so public headers can
// hold them without including Bullet.
struct BulletDelete {
    void operator()(btCollisionShape* p) const noexcept;
    void operator()(btCollisionObject* p) const noexcept;
    void operator()(btRigidBody* p) const noexcept;
    void operator()(btCompoundShape* p) const noexcept;
    void operator()(btGeneric6DofSpring2Constraint* p) const noexcept;
    void operator()(btJointFeedback* p) const noexcept;
};

template <typename T>
using BtPtr = std::unique_ptr<T, BulletDelete>;

template <typename T, typename... Args>
BtPtr<T> MakeBt(Args&&... args) {
    return BtPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace platform
