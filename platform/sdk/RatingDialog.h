#pragma once
// The star-rating dialog drawn by the review stand-in and by the game's own
// fallback prompt: a dimmed backdrop, a card with a title, a row of stars
// driven by a slider, and the buttons "Later" and "Rate".
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

struct RatingDialogView {
    Ref<GameObject> root;  // the backdrop; the whole dialog hangs below it
    Ref<Text> title;
    Ref<Text> message;
    Ref<Slider> slider;   // 0..1 across the star row
    std::vector<Ref<Image>> stars;
    Ref<Button> rate;
    Ref<Button> later;
};

class RatingDialog {
public:
    static constexpr int kStars = 5;

    // Builds the dialog under `parent` (stretched over it), active.
    static RatingDialogView Build(RectTransform& parent, int starCount = kStars);
    // Stars marked for a slider value: ceil(value / (max / count)), kept within
    // 0..count; 0 for an empty row or a slider without range. A value a hair
    // over a star's edge through float rounding (0.6 of 1 with 5 stars) does
    // not mark the next star.
    static int MarkedStars(float value, float maxValue, int starCount);
    // Stars before `marked` white at full opacity, the others white at 0.3.
    static void ShowMarked(const std::vector<Ref<Image>>& stars, int marked);
};

}  // namespace platform
