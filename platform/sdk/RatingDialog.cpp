#include "platform/sdk/RatingDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/sdk/StandInUi.h"

namespace platform {

namespace {
const Color kCard{0.13f, 0.15f, 0.20f, 1.0f};
const Color kRateColor{0.16f, 0.55f, 0.95f, 1.0f};
const Color kLaterColor{1.0f, 1.0f, 1.0f, 0.12f};
constexpr float kStarSize = 64.0f, kStarGap = 16.0f;
}  // namespace

RatingDialogView RatingDialog::Build(RectTransform& parent, int starCount) {
    using namespace standin;
    starCount = std::clamp(starCount, 1, 10);
    RatingDialogView view;
    Image& backdrop = Panel(parent, "RatingDialog", Color(0, 0, 0, 0.62f), nullptr);
    backdrop.GetRectTransform().StretchToParent();
    view.root = &backdrop.GetGameObject();

    Image& card = Panel(backdrop.GetRectTransform(), "Card", kCard);
    RectTransform& cardRt = card.GetRectTransform();
    Place(cardRt, {0.5f, 0.5f}, {}, {620, 400});

    RectTransform& titleArea = CreateUIObject("TitleArea", &cardRt);
    Place(titleArea, {0.5f, 1.0f}, {0, -34}, {560, 56});
    view.title = &Label(titleArea, "Title", Tr("rate.title", "Enjoying Crumple?"), 40);
    view.title->fontStyle = Font::Bold;
    RectTransform& messageArea = CreateUIObject("MessageArea", &cardRt);
    Place(messageArea, {0.5f, 1.0f}, {0, -96}, {560, 40});
    view.message = &Label(messageArea, "Message", Tr("rate.message", "Tap the stars to rate the game"), 24,
                          Color(1, 1, 1, 0.7f));

    // The slider spans the star row exactly, so a tap on a star marks it.
    const float rowWidth = starCount * kStarSize + (starCount - 1) * kStarGap;
    Image& row = Panel(cardRt, "ChooseStars", Color(1, 1, 1, 0), nullptr);  // invisible, takes the taps
    Place(row.GetRectTransform(), {0.5f, 0.5f}, {0, 6}, {rowWidth, kStarSize + 16});
    Slider& slider = row.GetGameObject().AddComponent<Slider>();
    slider.transition = Selectable::Transition::None;
    view.slider = &slider;
    for (int i = 0; i < starCount; ++i) {
        Image& star = Panel(row.GetRectTransform(), "Star" + std::to_string(i + 1), Color(1, 1, 1, 0.3f), StarSprite());
        star.raycastTarget = false;
        RectTransform& rt = star.GetRectTransform();
        Place(rt, {0.0f, 0.5f}, {i * (kStarSize + kStarGap), 0}, {kStarSize, kStarSize});
        view.stars.emplace_back(&star);
    }

    Button& later = CaptionButton(cardRt, "Later", Tr("rate.later", "Later"), kLaterColor);
    Place(RectOf(later.GetGameObject()), {0.5f, 0.0f}, {-130, 36}, {230, 68});
    view.later = &later;
    Button& rate = CaptionButton(cardRt, "Rate", Tr("rate.rate", "Rate"), kRateColor);
    Place(RectOf(rate.GetGameObject()), {0.5f, 0.0f}, {130, 36}, {230, 68});
    view.rate = &rate;
    return view;
}

int RatingDialog::MarkedStars(float value, float maxValue, int starCount) {
    if (starCount <= 0 || !(maxValue > 0.0f) || !std::isfinite(value)) return 0;
    // In double with a small tolerance: 0.6f / 0.2f comes out a hair above 3.
    const double stars = std::ceil(static_cast<double>(value) * starCount / maxValue - 1e-4);
    return static_cast<int>(std::clamp(stars, 0.0, static_cast<double>(starCount)));
}

void RatingDialog::ShowMarked(const std::vector<Ref<Image>>& stars, int marked) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (auto* star = stars[i].Get()) star->SetColor(Color(1, 1, 1, static_cast<int>(i) < marked ? 1.0f : 0.3f));
}

}  // namespace platform
