#pragma once
// A damageable part that hits push out of place.
#include "vehicle/damage/DamageableObject.h"

namespace Velk {

class MoveableDO : public DamageableObject {
public:
    platform::Vector3 InitialPos() const { return initialPos_; }

    void Awake() override;
    void RestoreObject() override;
    // v is in the part's own axes and is added to its parent-relative position unchanged.
    virtual void MoveObject(platform::Vector3 v);

protected:
    void SetInitialPos(platform::Vector3 p) { initialPos_ = p; }

private:
    platform::Vector3 initialPos_;
};

}  // namespace Velk
