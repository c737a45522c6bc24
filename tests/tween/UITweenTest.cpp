/*
 * Checks the tweens for UI elements: position, size, alpha, fill and scrolling. The fixture builds
 * a canvas for a 1280x720 screen and lays it out, and each test hangs its elements below that root
 * and ticks the world. The tweens start from the element's current values, so the expected
 * midpoints depend on what was set, or left at its default, beforehand.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UISystem.h"

using namespace platform;

namespace {

class UITweenTest : public ::testing::Test {
protected:
    World world;
    RectTransform* root = nullptr;
    UITweenTest() {
        Time::SetMaximumDeltaTime(10.0f);
        UISystem::Get().SetScreenSize(Vector2(1280, 720));
        root = &CreateUIObject("Canvas");
        root->GetGameObject().AddComponent<Canvas>();
        // Lays out the canvas once, after the screen size is set and the canvas added, before any
        // test places elements in it.
        UISystem::Get().UpdateLayout();
    }
};

TEST_F(UITweenTest, UITargetsReachTheirEndValues) {
    RectTransform& panel = CreateUIObject("panel", root);
    auto& group = panel.GetGameObject().AddComponent<CanvasGroup>();
    auto& image = panel.GetGameObject().AddComponent<Image>();
    image.type = Image::Type::Filled;
    // Set to 0 because the tween starts from the present fill; half of the way to 1 is then 0.5.
    image.SetFillAmount(0.0f);
    UITweens::AnchorPos(panel, {100, -50}, 1.0f).SetEase(Ease::Linear);
    UITweens::Size(panel, {300, 200}, 1.0f).SetEase(Ease::Linear);
    UITweens::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    UITweens::Fade(image, 0.5f, 1.0f).SetEase(Ease::Linear);
    UITweens::FillAmount(image, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Halfway values show the defaults they started from: a size of 100x100 gives (200, 150) on
    // the way to (300, 200), and an image alpha of 1 gives 0.75 on the way to 0.5.
    world.Tick(0.5f);
    EXPECT_EQ(panel.AnchoredPosition(), Vector2(50, -25));
    EXPECT_EQ(panel.SizeDelta(), Vector2(200, 150));
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image.Alpha(), 0.75f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.5f);
    world.Tick(0.5f);
    EXPECT_EQ(panel.AnchoredPosition(), Vector2(100, -50));
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
}

TEST_F(UITweenTest, PauseMenuFadeRunsOnTheUnscaledClock) {
    auto& group = CreateUIObject("menu", root).GetGameObject().AddComponent<CanvasGroup>();
    // The group has to start invisible, or a fade to 1 would prove nothing.
    group.SetAlpha(0.0f);
    Time::SetTimeScale(0.0f);
    bool done = false;
    UITweens::Fade(group, 1.0f, 0.25f).SetUnscaledTime().OnComplete([&] { done = true; });
    world.Tick(0.1f);
    // The two ticks add up to 0.3 s of unscaled time, past the 0.25 s duration, although the game
    // clock stands still.
    world.Tick(0.2f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
}

TEST_F(UITweenTest, ScrollPositionAndDeathWithTheElement) {
    RectTransform& view = CreateUIObject("view", root);
    view.SetSizeDelta({200, 200});
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    RectTransform& content = CreateUIObject("content", &view);
    // Anchors and pivot sit on the top edge, so y tells how far the content has moved up. 1200 of
    // content in a 200 view leaves 1000 to scroll, and normalized position 0 is the bottom, hence
    // y = 1000.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 1200});
    scroll.content = &content;
    scroll.horizontal = false;
    UITweens::VerticalNormalizedPos(scroll, 0.0f, 1.0f).SetEase(Ease::Linear);
    world.Tick(1.0f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content.AnchoredPosition().y, 1000.0f, 1e-2f);

    bool called = false;
    UITweens::AnchorPos(content, {0, 0}, 1.0f).OnUpdate([&] { called = true; });
    // Destroying the view takes its child, the content, along, so the tween on the content must
    // stop as well.
    Object::Destroy(view.GetGameObject());
    world.Tick(0.0f);
    // Cleared because the tween may still update during the frame that removes the objects.
    called = false;
    world.Tick(0.5f);
    EXPECT_FALSE(called);
}

}  // namespace
