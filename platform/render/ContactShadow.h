#pragma once
// A soft dark patch on the ground under an object (a car), so it sits on the
// road even where the sun's shadow is weak. The lit shader draws it from a
// box: no draw and no pass of its own.
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class ContactShadow : public Behaviour {
public:
    ContactShadow();
    ~ContactShadow() override;

    // The footprint in the object's space: its middle at ground level, half
    // its width (x) and half its length (z), metres.
    Vector3 center;
    float halfWidth = 0.9f;
    float halfLength = 2.2f;
    // How far above the ground the darkening reaches, metres.
    float height = 0.6f;
    // 0 none, 1 black in the middle of the footprint.
    float strength = 0.7f;

    static const std::vector<ContactShadow*>& All();
    void Awake() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};

}  // namespace platform
