#pragma once
// Several fingers on the on-screen controls at once. Each pointer (a finger
// by its id, the mouse as -1) holds at most one control; sliding it onto
// another control releases the first and presses the second.
#include <map>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/InputPointerSource.h"

namespace Velk {

class ButtonCustom;

class ButtonManager : public platform::Behaviour {
public:
    struct TouchState {
        platform::Ref<ButtonCustom> currentButton;
        platform::Vector2 position;
    };

    // Reads this frame's fingers and mouse and runs them through the calls below.
    void Update() override;
    void OnDisable() override;

    // The pointer handling, also for tests.
    void PointerDown(int id, platform::Vector2 position);
    void PointerMove(int id, platform::Vector2 position);
    void PointerUp(int id);
    // Lifts every pointer (the controls are going away).
    void ReleaseAll();

    // The control under a screen point (the first UI hit carrying one), or null.
    static ButtonCustom* ButtonAt(platform::Vector2 position);
    // The control pointer `id` holds, or null.
    ButtonCustom* Held(int id) const;
    int PointerCount() const { return static_cast<int>(activeTouches_.size()); }

private:
    void Switch(TouchState& state, ButtonCustom* next);
    std::map<int, TouchState> activeTouches_;
    platform::InputPointerSource source_;
    std::vector<std::vector<platform::PointerSample>> samples_;
};

}  // namespace Velk
