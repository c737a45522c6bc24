#pragma once
// A button that toggles the frame-rate cap between 30 and 60 and shows it.
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace Velk {

class TargetFrameSwitch final : public platform::Behaviour, public platform::IPointerClickHandler {
public:
    platform::Ref<platform::Text> CurrentFpsText;

    void Start() override;
    void OnPointerClick(platform::PointerEventData&) override { Toggle(); }
    void Toggle();

private:
    void ShowRate();
};

}  // namespace Velk
