#include "vehicle/ui/DisappearingText.h"

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Effects.h"
#include "platform/scene/GameObject.h"

namespace Velk {

using platform::Mathf;

void DisappearingText::Begin() {
    if (timer_ > 0.0f || started_) return;
    started_ = true;
    timer_ = DisappearTime > 0.0f ? DisappearTime : 1e-4f;
    if (auto* t = Text.Get()) baseAlpha_ = t->color.a;
}

void DisappearingText::OnTriggerEnter(platform::Collider&) {
    if (Action == DisappearAction::OnEnter) Begin();
}

void DisappearingText::OnTriggerExit(platform::Collider&) {
    if (Action == DisappearAction::OnExit) Begin();
}

void DisappearingText::Update() {
    if (!started_) return;
    if (timer_ > 0.0f) {
        timer_ -= platform::Time::DeltaTime();
        const float total = DisappearTime > 0.0f ? DisappearTime : 1e-4f;
        if (auto* t = Text.Get()) t->color.a = baseAlpha_ * Mathf::Clamp01(timer_ / total);
        if (timer_ > 0.0f) return;
    }
    // Faded: the text's whole object goes.
    if (auto* t = Text.Get()) platform::Object::Destroy(&t->GetGameObject());
    else platform::Object::Destroy(&GetGameObject());
    started_ = false;
}

}  // namespace Velk
