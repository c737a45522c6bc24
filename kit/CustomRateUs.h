#pragma once
// The game's own star-rating dialog: a slider over a row of stars and the
// buttons "Rate" and "Later". Hidden until Show().
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace platform {
class RectTransform;
}

namespace RuvuveroderadUra {

class CustomRateUs : public platform::Behaviour {
public:
    platform::Event<int> onRate;  // the stars chosen
    platform::Event<> onLater;

    platform::Ref<platform::Slider> slider;
    std::vector<platform::Ref<platform::Image>> stars;
    platform::Ref<platform::Button> rateBtn;
    platform::Ref<platform::Button> closeBtn;
    int currentRate = 0;

    void Awake() override;
    void Show();

    // Builds the dialog stretched over `parent`, hidden.
    static CustomRateUs& Build(platform::RectTransform& parent);

private:
    void OnSliderChanged(float value);
    void Hide();
};

}  // namespace RuvuveroderadUra
