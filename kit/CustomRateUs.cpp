#include "kit/CustomRateUs.h"

#include "platform/sdk/RatingDialog.h"
#include "platform/ui/RectTransform.h"

namespace RuvuveroderadUra {

void CustomRateUs::Awake() {
    if (rateBtn) rateBtn->SetInteractable(false);
    platform::RatingDialog::ShowMarked(stars, 0);
    currentRate = 0;
    if (slider) slider->onValueChanged.Subscribe(*this, [this](float v) { OnSliderChanged(v); });
    if (rateBtn)
        rateBtn->onClick.Subscribe(*this, [this] {
            Hide();
            onRate.Invoke(currentRate);
        });
    if (closeBtn)
        closeBtn->onClick.Subscribe(*this, [this] {
            Hide();
            onLater.Invoke();
        });
}

void CustomRateUs::OnSliderChanged(float value) {
    if (rateBtn) rateBtn->SetInteractable(true);
    const float maxValue = slider ? slider->MaxValue() : 1.0f;
    currentRate = platform::RatingDialog::MarkedStars(value, maxValue, static_cast<int>(stars.size()));
    platform::RatingDialog::ShowMarked(stars, currentRate);
}

void CustomRateUs::Show() { GetGameObject().SetActive(true); }

void CustomRateUs::Hide() { GetGameObject().SetActive(false); }

CustomRateUs& CustomRateUs::Build(platform::RectTransform& parent) {
    platform::RatingDialogView view = platform::RatingDialog::Build(parent);
    view.root->SetActive(false);  // wakes on first Show
    auto& dialog = view.root->AddComponent<CustomRateUs>();
    dialog.slider = view.slider;
    dialog.stars = view.stars;
    dialog.rateBtn = view.rate;
    dialog.closeBtn = view.later;
    return dialog;
}

}  // namespace RuvuveroderadUra
