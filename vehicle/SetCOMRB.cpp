/*
 * Applies ComPos to the Rigidbody once at start; without one it logs an error and removes just
 * this component, leaving the object alone.
 */
#include "vehicle/SetCOMRB.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace Velk {

void SetCOMRB::Start() {
    auto* rb = GetComponent<platform::Rigidbody>();
    if (!rb) {
        platform::Log::Error(platform::Format("[{0}.SetCOMRB] Without Rigidbody", Name()));
        Destroy(this);
        return;
    }
    rb->SetCenterOfMass(ComPos);
}

}  // namespace Velk
