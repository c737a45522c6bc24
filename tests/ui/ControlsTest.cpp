/*
 * Drives sliders, toggles, tinted buttons and scroll views with a simulated pointer and checks the
 * values, events, colours and rectangles that result. A test builds a canvas, puts a control on an
 * image box, then calls its setters or feeds it pointer input. Pointer input takes effect when a
 * frame runs, so Frame, Click or world.Tick stands between the input and its check. Boxes are
 * placed from the canvas centre, (640, 360) on screen with y growing upwards, so a box 400 wide at
 * 0 spans x 440 to 840.
 */
#include <vector>

#include "UITestKit.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

using namespace uitest;

namespace {

TEST_F(UITest, SliderClampsSnapsToWholeNumbersAndReportsChanges) {
    RectTransform& root = MakeCanvas();
    Image& bg = ImageBox(root, "slider", 0, 0, 400, 40);
    auto& slider = bg.GetGameObject().AddComponent<Slider>();
    std::vector<float> changes;
    // Subscribed before the limits change, so the exact list checked below also proves that
    // SetMaxValue and SetWholeNumbers raise no event here.
    slider.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    struct Case { float in; float out; };
    // The cases share one slider, so their order matters. NAN follows 99, when the value is
    // already 10; it must leave 10 in place and raise no event, hence six inputs but five changes.
    for (Case c : {Case{3.4f, 3}, Case{3.6f, 4}, Case{2.5f, 2} /* halves to even */, Case{-5, 0}, Case{99, 10},
                   Case{NAN, 10}}) {
        slider.SetValue(c.in);
        EXPECT_EQ(slider.Value(), c.out) << c.in;
    }
    EXPECT_EQ(changes, (std::vector<float>{3, 4, 2, 0, 10}));  // no event without a change
    slider.SetValueWithoutNotify(5);
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.5f);

    // A press at 73 % of the width gives 7.3, snapped to 7.
    pointer->Press(-1, {440 + 0.73f * 400, 360});
    Frame();
    EXPECT_EQ(slider.Value(), 7);
    // Dragging past the end stops at the maximum.
    for (float x : {700.0f, 900.0f, 1200.0f}) {
        // The slider ends at x 840, so the last two positions lie outside it; the drag must keep
        // its hold on the slider there and clamp.
        pointer->Move(-1, {x, 360});
        Frame();
    }
    EXPECT_EQ(slider.Value(), 10);
    pointer->Release(-1);
    Frame();
}

// The slider drives the fill within its parent area. That area is stretched over the whole 400 x
// 40 box, so the expected width is simply the value times 400: 0.25 gives 100 pixels from the left
// edge at 440.
TEST_F(UITest, SliderMovesItsFillAndHandle) {
    RectTransform& root = MakeCanvas();
    Image& bg = ImageBox(root, "slider", 0, 0, 400, 40);
    auto& slider = bg.GetGameObject().AddComponent<Slider>();
    RectTransform& area = CreateUIObject("fill area", &bg.GetRectTransform());
    area.StretchToParent();
    RectTransform& fill = CreateUIObject("fill", &area);
    fill.StretchToParent();
    slider.fillRect = &fill;
    slider.SetValue(0.25f);
    ExpectRect(fill.ScreenRect(), 440, 340, 100, 40);
    slider.direction = Slider::Direction::RightToLeft;
    slider.SetValue(0.5f);
    // Now measured from the right edge: half of 400 reaches from 840 back to 640.
    ExpectRect(fill.ScreenRect(), 640, 340, 200, 40);
}

TEST_F(UITest, ToggleGroupKeepsOneOn) {
    RectTransform& root = MakeCanvas();
    auto& group = root.GetGameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Image& img = ImageBox(root, "toggle", -200.0f + 200.0f * i, 0, 100, 100);
        auto& t = img.GetGameObject().AddComponent<Toggle>();
        Image& check = ImageBox(img.GetRectTransform(), "check", 0, 0, 50, 50);
        t.graphic = &check;
        // A new toggle starts on, so the state is set before joining the group, which then sees a
        // single one on, and before subscribing, which keeps the counts at zero.
        t.SetIsOnWithoutNotify(i == 0);
        t.SetGroup(&group);
        t.onValueChanged.Subscribe([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(&t);
    }
    EXPECT_TRUE(toggles[0]->IsOn());
    Click({640, 360});  // the middle one
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(group.ActiveToggle(), toggles[1]);
    EXPECT_FALSE(toggles[0]->graphic->Enabled());
    EXPECT_TRUE(toggles[1]->graphic->Enabled());
    Click({640, 360});  // clicking the one that is on keeps it on
    EXPECT_TRUE(toggles[1]->IsOn());
    // Toggle 0 went off once and toggle 1 came on once; the second click on toggle 1 added
    // nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
    group.allowSwitchOff = true;
    Click({640, 360});
    EXPECT_FALSE(group.AnyOn());
}

TEST_F(UITest, LoneToggleFlipsOnEveryClick) {
    RectTransform& root = MakeCanvas();
    Image& img = ImageBox(root, "toggle", 0, 0, 100, 100);
    auto& t = img.GetGameObject().AddComponent<Toggle>();
    std::vector<bool> seen;
    t.onValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
    Click({640, 360});
    Click({640, 360});
    // The first event is false because a new toggle starts on.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// Pointer states fade the tint over the fade duration on the unscaled clock
// (menus work at time scale 0); turning interactability off snaps.
TEST_F(UITest, ColourTintFadesBetweenPointerStatesAndSnapsToDisabled) {
    RectTransform& root = MakeCanvas();
    Image& img = ImageBox(root, "button", 0, 0, 200, 80);
    auto& button = img.GetGameObject().AddComponent<Button>();
    button.colors.normalColor = Color(1, 1, 1);
    button.colors.highlightedColor = Color(0.5f, 0.5f, 0.5f);
    button.colors.pressedColor = Color(0, 0, 0);
    button.colors.fadeDuration = 0.2f;
    Time::SetTimeScale(0.0f);
    pointer->Move(-1, {640, 360});
    world.Tick(0.05f);
    // 0.05 s of a 0.2 s fade is a quarter, so the tint goes from 1 towards 0.5 by 0.125.
    EXPECT_NEAR(img.transitionTint.r, 0.875f, 1e-4f) << "a quarter of the way to highlighted";
    world.Tick(0.05f);
    EXPECT_NEAR(img.transitionTint.r, 0.75f, 1e-4f);
    // Pressed midway: the fade starts from where the tint is.
    pointer->Press(-1, {640, 360});
    world.Tick(0.1f);
    // The new fade gets the full 0.2 s again: half of it has passed, so 0.75 has dropped halfway
    // to 0.
    EXPECT_NEAR(img.transitionTint.r, 0.375f, 1e-4f);
    // Far longer than the time left, to show that the fade stops at its target.
    world.Tick(0.5f);
    EXPECT_NEAR(img.transitionTint.r, 0.0f, 1e-4f);
    // The time scale is global, so it is put back before the test goes on.
    Time::SetTimeScale(1.0f);
    button.SetInteractable(false);
    EXPECT_EQ(img.transitionTint, button.colors.disabledColor);
    button.SetInteractable(true);
    // The pointer is still down here, yet the button returns as highlighted, not pressed:
    // disabling it ended the press.
    EXPECT_EQ(img.transitionTint, button.colors.highlightedColor) << "back from disabled at once";
    pointer->Release(-1);
    Frame();
    button.colors.fadeDuration = 0.0f;
    pointer->Press(-1, {640, 360});
    Frame();
    EXPECT_EQ(button.CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(img.transitionTint, button.colors.pressedColor) << "no fade without a duration";
}

// Build has to run first in each test, since both pointers are null until then. Content of 2000 in
// a view of 400 leaves 1600 to scroll: anchored y 0 is the top (normalized 1) and 1600 the bottom
// (normalized 0).
class ScrollTest : public UITest {
protected:
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    void Build(ScrollRect::MovementType type) {
        RectTransform& root = MakeCanvas();
        Image& view = ImageBox(root, "view", 0, 0, 400, 400);
        view.GetGameObject().AddComponent<RectMask2D>();
        scroll = &view.GetGameObject().AddComponent<ScrollRect>();
        // A tall list pinned to the top of the view.
        content = &CreateUIObject("content", &view.GetRectTransform());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 2000});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
    }
    // Drags from the view's centre by dy pixels; a positive dy pulls the content up, towards its
    // end. A frame runs after each move, so fewer steps mean a faster drag and a higher release
    // speed.
    void Drag(float dy, int steps = 10) {
        pointer->Press(-1, {640, 360});
        Frame();
        for (int i = 1; i <= steps; ++i) {
            pointer->Move(-1, {640, 360 + dy * i / steps});
            Frame();
        }
        pointer->Release(-1);
        Frame();
    }
};

TEST_F(ScrollTest, ClampedStopsAtBothEnds) {
    Build(ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);  // at the top
    Drag(-300);  // pulling down at the top goes nowhere
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 1e-3f);
    // Clears what speed the drag left, so that it cannot shift the position set next.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->AnchoredPosition().y, 1600.0f, 1e-2f);
    Drag(500);  // past the bottom
    // Gives leftover speed time to act; the content must still rest exactly at the end.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(content->AnchoredPosition().y, 1600.0f, 1e-2f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(ScrollTest, ElasticOverscrollSpringsBack) {
    Build(ScrollRect::MovementType::Elastic);
    Drag(-300);
    EXPECT_LT(content->AnchoredPosition().y, -10.0f);   // stretched past the top
    EXPECT_GT(content->AnchoredPosition().y, -300.0f);  // but less than dragged
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollTest, FlingKeepsMovingAndSlowsDown) {
    Build(ScrollRect::MovementType::Clamped);
    // 50 pixels per frame, a quick fling, and far from the end at 1600.
    Drag(200, 4);
    const float afterDrag = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(content->AnchoredPosition().y, afterDrag);
    for (int i = 0; i < 600; ++i) Frame();
    // An exact zero: the speed has to be cut off at some point, since decay alone would just make
    // it smaller.
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
}

TEST_F(ScrollTest, WheelAndNormalizedPosition) {
    Build(ScrollRect::MovementType::Elastic);
    std::vector<Vector2> changes;
    scroll->onValueChanged.Subscribe([&](Vector2 n) { changes.push_back(n); });
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, 800.0f, 1e-2f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-5f);
    pointer->Move(-1, {640, 360});
    pointer->Scroll(-1, {0, 1});  // wheel up: towards the top
    Frame();
    EXPECT_NEAR(content->AnchoredPosition().y, 800.0f - scroll->scrollSensitivity, 1e-2f);
    EXPECT_FALSE(changes.empty());
    // Content that fits the view cannot be scrolled.
    content->SetSizeDelta({0, 100});
    for (int i = 0; i < 120; ++i) Frame();
    const Vector2 settled = content->AnchoredPosition();
    EXPECT_NEAR(settled.y, 0.0f, 0.5f);  // sprang back to the top
    scroll->SetVerticalNormalizedPosition(0.3f);
    EXPECT_EQ(content->AnchoredPosition(), settled);
}

}  // namespace
