#pragma once
// An on-screen control a finger can slide onto and off: the button manager
// raises its four callback lists, so one finger moving from the throttle to
// the brake releases the first and presses the second.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Velk {

class ButtonCustom : public platform::Behaviour {
public:
    platform::Event<> OnPointerEnterAction;
    platform::Event<> OnPointerExitAction;
    platform::Event<> OnPointerDownAction;
    platform::Event<> OnPointerUpAction;

    // Fingers (and the mouse) holding it now.
    int Holders() const { return holders_; }
    bool IsHeld() const { return holders_ > 0; }

    // Called by the button manager; they keep the count and the pressed look.
    void RaiseEnter();
    void RaiseExit();
    void RaiseDown();
    void RaiseUp();

    void Awake() override;

private:
    void Tint();
    int holders_ = 0;
    float baseAlpha_ = 1.0f;
};

}  // namespace Velk
