#include "game/screens/run/RewardIndicatorsView.h"

#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "game/screens/AdditiveUI.h"
#include "game/screens/OverlayLayout.h"
#include "game/screens/ScoreSlider.h"
#include "game/screens/TrackGoalInfo.h"
#include "game/screens/UIKit.h"
#include "game/screens/run/BestSpeedIndicator.h"
#include "game/screens/run/BestTimeIndicator.h"
#include "platform/core/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "vehicle/ui/DrivingLayout.h"
#include "vehicle/ui/MobileUI.h"

namespace Game {

using namespace platform;

namespace {

const Color kPill{0.05f, 0.06f, 0.1f, 0.72f};

// A pill with a caption, a value line and a round mark at its right end.
template <typename Indicator>
Indicator& IndicatorPill(RectTransform& root, const char* name, const char* captionKey, float y, Color markColor,
                         const char* markGlyph) {
    Image& pill = UIKit::Panel(root, name, kPill);
    pill.raycastTarget = false;
    UIKit::Place(pill.GetRectTransform(), {0, 1}, {24, y}, {270, 62});
    Text& caption = UIKit::Label(pill.GetRectTransform(), "Caption", captionKey, 17, TextAnchor::UpperLeft,
                                 Color(0.75f, 0.8f, 0.92f));
    caption.GetRectTransform().SetOffsetMin({16, 0});
    caption.GetRectTransform().SetOffsetMax({-60, -6});
    Text& value = UIKit::Label(pill.GetRectTransform(), "Value", "", 27, TextAnchor::LowerLeft);
    value.fontStyle = Font::Bold;
    value.GetRectTransform().SetOffsetMin({16, 6});
    value.GetRectTransform().SetOffsetMax({-60, 0});
    Image& mark = UIKit::Panel(pill.GetRectTransform(), "Mark", markColor);
    mark.raycastTarget = false;
    UIKit::Place(mark.GetRectTransform(), {1, 0.5f}, {-12, 0}, {40, 40});
    Text& glyph = UIKit::Label(mark.GetRectTransform(), "Glyph", "", 28);
    glyph.SetText(markGlyph);
    glyph.fontStyle = Font::Bold;
    auto& indicator = pill.GetGameObject().AddComponent<Indicator>();
    indicator.ValueText = &value;
    indicator.Checkmark = &mark.GetGameObject();
    return indicator;
}

// The best run's bar behind this run's fill, and the percentage inside or beside the fill.
void ExtendScoreBar(RectTransform& overlayRoot) {
    auto* ui = overlayRoot.GetGameObject().GetComponent<AdditiveUI>();
    ScoreSlider* score = ui ? ui->scoreSlider.Get() : nullptr;
    if (!score) return;
    RectTransform& bar = UIKit::Rect(*score);
    RectTransform& bestRoot = CreateUIObject("Best bar", &bar);
    bestRoot.StretchToParent();
    bestRoot.GetTransform().SetAsFirstSibling();
    auto& best = bestRoot.GetGameObject().AddComponent<Slider>();
    best.SetInteractable(false);
    Image& bestFill = UIKit::Panel(bestRoot, "Fill", Color(1.0f, 0.85f, 0.2f, 0.35f));
    bestFill.raycastTarget = false;
    bestFill.GetRectTransform().StretchToParent();
    best.fillRect = &bestFill.GetRectTransform();
    best.SetValueWithoutNotify(0.0f);
    score->bestScoreSlider = &best;

    if (Slider* progress = score->slider.Get(); progress && progress->fillRect) {
        Text& left = UIKit::Label(*progress->fillRect, "Score inside", "", 20, TextAnchor::MiddleRight);
        left.fontStyle = Font::Bold;
        left.GetRectTransform().SetOffsetMax({-8, 0});
        left.horizontalOverflow = HorizontalWrapMode::Overflow;
        score->scoreTextLeft = &left;
        Text& right = UIKit::Label(*progress->fillRect, "Score beside", "", 20, TextAnchor::MiddleLeft);
        right.fontStyle = Font::Bold;
        // Just past the fill's end, whatever its length.
        right.GetRectTransform().SetAnchors({1, 0}, {1, 1});
        right.GetRectTransform().SetPivot({0, 0.5f});
        right.GetRectTransform().SetSizeDelta({90, 0});
        right.GetRectTransform().SetAnchoredPosition({8, 0});
        right.horizontalOverflow = HorizontalWrapMode::Overflow;
        score->scoreTextRight = &right;
    }
}

}  // namespace

void RewardIndicatorsView::Start() {
    phoneControls_ = FindObjectOfType<Velk::MobileUI>(true);
    StartRoutine(ShowGoalWhenDriving());
}

void RewardIndicatorsView::Update() {
    if (bannerRect_ && bannerRect_->GetGameObject().ActiveInHierarchy()) PlaceBanner();
}

void RewardIndicatorsView::PlaceBanner() {
    if (!bannerRect_) return;
    const bool rowOpen = phoneControls_ && phoneControls_->GetGameObject().ActiveInHierarchy() &&
                         phoneControls_->MoreControlsOpen();
    const float top = rowOpen ? kBannerTopUnderPhoneRow : kBannerTop;
    if (std::abs(bannerRect_->OffsetMax().y + top) < 0.01f) return;  // in place: no layout pass
    bannerRect_->SetOffsetMin({bannerRect_->OffsetMin().x, -top - kBannerHeight});
    bannerRect_->SetOffsetMax({bannerRect_->OffsetMax().x, -top});
}

platform::Routine RewardIndicatorsView::ShowGoalWhenDriving() {
    for (;;) {
        Controller* c = Controller::Instance();
        if (!c) co_return;
        if (c->CurrentCar() && c->CurrentCar()->EngineIsOn()) break;
        co_await NextFrame();
    }
    if (Controller* c = Controller::Instance(); goalText && c) {
        const Level level = c->CurrentLevel();
        goalText->SetText(Localization::Translate("overlay.goal") + "\n" +
                          Format(Localization::Translate("overlay.goal.bonus"), level.speedToGetReward,
                                 Localization::Translate("kmh"), level.timeToGetReward));
    }
    if (!phoneControls_) phoneControls_ = FindObjectOfType<Velk::MobileUI>(true);
    PlaceBanner();
    if (trackGoalInfo) {
        trackGoalInfo->carMoving = [] {
            Controller* c = Controller::Instance();
            return c && c->CurrentCar() && c->CurrentCar()->SpeedInHour() > 5.0f;
        };
        trackGoalInfo->Show();
    }
}

RewardIndicatorsView& RewardIndicatorsView::Build(RectTransform& overlayRoot) {
    ExtendScoreBar(overlayRoot);
    RectTransform& root = CreateUIObject("Bonus indicators", &overlayRoot);
    root.StretchToParent();
    auto& view = root.GetGameObject().AddComponent<RewardIndicatorsView>();

    view.bestSpeedIndicator =
        &IndicatorPill<BestSpeedIndicator>(root, "Top speed", "overlay.top_speed", -70, Color(0.2f, 0.7f, 0.34f), "\xE2\x9C\x93");
    view.bestTimeIndicator =
        &IndicatorPill<BestTimeIndicator>(root, "Time bonus", "overlay.time_bonus", -140, Color(0.82f, 0.22f, 0.18f), "\xE2\x9C\x97");

    Image& banner = UIKit::Panel(root, "Goal banner", Color(0.08f, 0.1f, 0.16f, 0.85f));
    banner.raycastTarget = false;
    // Between the indicators and the pause button, as far in from both sides as a
    // phone's top-left buttons reach (at 4:3 a fixed 660 covered them), high up under
    // the coin counter (or the phone's open row), above the road's middle distance.
    // The overlay's pieces stand kSpacing outside the phone's safe area.
    constexpr float kGap = 16;
    constexpr float kSide = OverlayLayout::kSpacing.x + Velk::DrivingLayout::kTopLeftButtonsWidth + kGap;
    static_assert(kBannerTop >= OverlayLayout::kTopRowBottom + 4, "the banner starts under the coin counter");
    RectTransform& bannerRect = banner.GetRectTransform();
    bannerRect.SetAnchors({0, 1}, {1, 1});
    bannerRect.SetPivot({0.5f, 1});
    bannerRect.SetOffsetMin({kSide, -kBannerTop - kBannerHeight});
    bannerRect.SetOffsetMax({-kSide, -kBannerTop});
    auto& group = banner.GetGameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    Text& goal = UIKit::Label(banner.GetRectTransform(), "Goal", "", 24, TextAnchor::MiddleCenter);
    goal.GetRectTransform().SetOffsetMin({16, 6});
    goal.GetRectTransform().SetOffsetMax({-16, -6});
    // Two or three lines on a narrow banner, smaller letters for a long goal.
    goal.horizontalOverflow = HorizontalWrapMode::Wrap;
    goal.resizeTextForBestFit = true;
    goal.resizeTextMinSize = 16;
    goal.resizeTextMaxSize = 24;
    auto& info = banner.GetGameObject().AddComponent<TrackGoalInfo>();
    info.canvasGroup = &group;
    info.disableTimout = 4.0f;
    banner.GetGameObject().SetActive(false);
    view.trackGoalInfo = &info;
    view.bannerRect_ = &bannerRect;
    view.goalText = &goal;
    return view;
}

}  // namespace Game
