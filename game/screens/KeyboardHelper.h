#pragma once
// The keyboard-controls hint a desktop player sees once; the engine will not
// start until it has been accepted.
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Selectable.h"

namespace Game {

class KeyboardHelper : public platform::Behaviour {
public:
    platform::Ref<platform::Button> acceptAndCloseBtn;
    platform::Event<> onClosed;

    // On phones the hint is never needed: it counts as accepted.
    bool IsNeedToShow() const;
    void Show();
    void Accept();

    void Start() override;
    void Update() override;
};

}  // namespace Game
