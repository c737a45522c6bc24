#include "game/screens/Widgets.h"

#include <gtest/gtest.h>

#include "game/screens/UIKit.h"
#include "platform/scene/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

using Game::CanvasTemplateWebHorizontal;

namespace {

TEST(LetterboxTest, AWideScreenKeepsTheContentAtItsShapeInTheMiddle) {
    // 16:9 landscape, ideal 3:4: the content is 810 wide and centred.
    const auto l = CanvasTemplateWebHorizontal::Compute(1920, 1080, 1920, 1080, 3, 4);
    ASSERT_TRUE(l.borders);
    EXPECT_FLOAT_EQ(l.contentLeft, 555);
    EXPECT_FLOAT_EQ(l.contentRight, -555);
    EXPECT_FLOAT_EQ(1920 + l.leftBorderRight, 555);  // the left border covers 0..555
    EXPECT_FLOAT_EQ(l.rightBorderLeft, 1365);        // the right one 1365..1920
}

TEST(LetterboxTest, AScreenNoWiderThanTheContentHasNoBorders) {
    for (auto [w, h] : {std::pair{600.0f, 800.0f}, {810.0f, 1080.0f}, {720.0f, 1280.0f}}) {
        const auto l = CanvasTemplateWebHorizontal::Compute(w, h, w, h, 3, 4);
        EXPECT_FALSE(l.borders) << w << "x" << h;
        EXPECT_EQ(l.contentLeft, 0);
        EXPECT_EQ(l.contentRight, 0);
    }
    EXPECT_FALSE(CanvasTemplateWebHorizontal::Compute(1920, 1080, 1920, 1080, 0, 4).borders);
}

TEST(FadeAndAppearTest, TheFadeClosesAShareOfTheGapAndTheScaleEndsAtOne) {
    EXPECT_FLOAT_EQ(Game::CanvasGroupAlpha::Step(0, 1, 1, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Game::CanvasGroupAlpha::Step(0.5f, 1, 2, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(Game::CanvasGroupAlpha::Step(0.2f, 1, 1, 5.0f), 1.0f);  // a long frame lands, never overshoots
    using A = Game::AppearAnimation;
    EXPECT_FLOAT_EQ(A::ScaleAt(0.0f, 0.1f, 0.3f, 0.6f), 0.6f);  // still waiting
    EXPECT_FLOAT_EQ(A::ScaleAt(0.1f, 0.1f, 0.3f, 0.6f), 0.6f);
    const float mid = A::ScaleAt(0.25f, 0.1f, 0.3f, 0.6f);
    EXPECT_GT(mid, 0.6f + 0.4f * 0.5f);  // eased out: past halfway at half time
    EXPECT_LT(mid, 1.0f);
    EXPECT_FLOAT_EQ(A::ScaleAt(0.4f, 0.1f, 0.3f, 0.6f), 1.0f);
    EXPECT_FLOAT_EQ(A::ScaleAt(9.0f, 0.1f, 0.3f, 0.6f), 1.0f);
    EXPECT_FLOAT_EQ(A::ScaleAt(0.0f, 0.0f, 0.0f, 0.6f), 1.0f);  // no duration: at once
}

TEST(TabsTest, OnePageShowsAtATimeAndItsButtonStandsOut) {
    platform::World world;
    auto& root = Game::UIKit::Canvas("Tabs canvas", 0);
    auto& tabs = root.GetGameObject().AddComponent<Game::Tabs>();
    for (int i = 0; i < 3; ++i) {
        tabs.tabsButtons.emplace_back(&Game::UIKit::Button(root, "Tab " + std::to_string(i), "", platform::Color::white));
        tabs.tabs.emplace_back(&platform::GameObject::Create("Page " + std::to_string(i)));
    }
    tabs.Wire();
    auto shown = [&] {
        std::string s;
        for (auto& p : tabs.tabs) s += p->ActiveSelf() ? '1' : '0';
        return s;
    };
    auto opacity = [&](int i) { return tabs.tabsButtons[i]->GetComponentInChildren<platform::Text>()->Tint().a; };
    EXPECT_EQ(shown(), "100");
    tabs.tabsButtons[2]->Press();
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(tabs.Current(), 2);
    EXPECT_FLOAT_EQ(opacity(2), 1.0f);
    EXPECT_FLOAT_EQ(opacity(0), 0.5f);
}

TEST(TabsTest, ATabWithNothingActiveInsideHidesItself) {
    platform::World world;
    auto& tab = platform::GameObject::Create("Tab");
    auto& check = tab.AddComponent<Game::HideTabIfNoActiveObjectsInside>();
    auto& a = platform::GameObject::Create("A", &tab.GetTransform());
    auto& b = platform::GameObject::Create("B", &tab.GetTransform());
    a.SetActive(false);
    check.Check();
    EXPECT_TRUE(tab.ActiveSelf());
    b.SetActive(false);
    check.Check();
    EXPECT_FALSE(tab.ActiveSelf());
    a.SetActive(true);
    check.Check();
    EXPECT_TRUE(tab.ActiveSelf());
}

}  // namespace
