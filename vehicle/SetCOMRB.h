#pragma once
// Gives the body on its object a fixed centre of mass.
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace Velk {

class SetCOMRB : public platform::Behaviour {
public:
    platform::Vector3 ComPos;  // local to the body
    void Start() override;
};

}  // namespace Velk
