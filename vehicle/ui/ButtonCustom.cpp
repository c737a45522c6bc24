#include "vehicle/ui/ButtonCustom.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Velk {

void ButtonCustom::Awake() {
    if (auto* g = GetComponent<platform::Graphic>()) baseAlpha_ = g->Alpha();
}

void ButtonCustom::Tint() {
    // Held controls light up: a thumb covers the button, the glow shows round it.
    if (auto* g = GetComponent<platform::Graphic>()) g->SetAlpha(IsHeld() ? std::min(1.0f, baseAlpha_ + 0.35f) : baseAlpha_);
}

void ButtonCustom::RaiseEnter() { OnPointerEnterAction.Invoke(); }
void ButtonCustom::RaiseExit() { OnPointerExitAction.Invoke(); }

void ButtonCustom::RaiseDown() {
    ++holders_;
    Tint();
    OnPointerDownAction.Invoke();
}

void ButtonCustom::RaiseUp() {
    holders_ = std::max(0, holders_ - 1);
    Tint();
    OnPointerUpAction.Invoke();
}

}  // namespace Velk
