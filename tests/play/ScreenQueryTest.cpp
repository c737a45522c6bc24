// What the scripted player finds on screen: controls by object name or
// caption, the ones a tap can reach, and the texts shown.
#include <gtest/gtest.h>

#include <memory>

#include "game/play/ScreenQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

using namespace platform;
using Game::ScreenQuery;

namespace {

class ScreenQueryTest : public ::testing::Test {
protected:
    World world;
    UISystem& ui = UISystem::Get();
    RectTransform* root = nullptr;

    ScreenQueryTest() {
        ui.SetScreenSize(Vector2(1280, 720));
        root = &CreateUIObject("Canvas");
        root->GetGameObject().AddComponent<Canvas>();
    }
    Button& MakeButton(const char* name, const char* caption, float x) {
        RectTransform& rt = CreateUIObject(name, root);
        rt.SetAnchoredPosition({x, 0});
        rt.SetSizeDelta({200, 80});
        rt.GetGameObject().AddComponent<Image>();
        auto& button = rt.GetGameObject().AddComponent<Button>();
        if (caption) {
            RectTransform& label = CreateUIObject("Text", &rt);
            label.GetGameObject().AddComponent<Text>().SetText(caption);
            label.GetGameObject().GetComponent<Text>()->raycastTarget = false;
        }
        return button;
    }
    static std::vector<std::string> Names(const std::vector<Selectable*>& found) {
        std::vector<std::string> out;
        for (auto* s : found) out.push_back(s->GetGameObject().Name());
        return out;
    }
};

TEST_F(ScreenQueryTest, ControlsAreFoundByNameOrCaptionIgnoringCase) {
    MakeButton("Garage", "To the garage", -400);
    MakeButton("Take button", "<b>Take</b>", 0);
    MakeButton("Restart", nullptr, 400);
    struct Case {
        const char* name;
        std::vector<std::string> found;
    } cases[] = {
        {"Garage", {"Garage"}},
        {"garage", {"Garage"}},
        {"To the Garage", {"Garage"}},
        {"Take", {"Take button"}},  // the caption as shown, markup aside
        {"<b>Take</b>", {}},
        {"restart", {"Restart"}},
        {"Gar", {}},  // whole names only
        {"Text", {}},  // a caption's own object is no control
    };
    for (const auto& c : cases) EXPECT_EQ(Names(ScreenQuery::Find(c.name)), c.found) << c.name;
}

TEST_F(ScreenQueryTest, InactiveOrDisabledControlsAndHiddenCaptionsDoNotCount) {
    Button& off = MakeButton("Off", "Shown", -400);
    off.SetInteractable(false);
    Button& hidden = MakeButton("Hidden", nullptr, 0);
    hidden.GetGameObject().SetActive(false);
    Button& quiet = MakeButton("Quiet", "Caption", 400);
    quiet.GetComponentInChildren<Text>()->GetGameObject().SetActive(false);
    EXPECT_TRUE(ScreenQuery::Find("Off").empty());
    EXPECT_TRUE(ScreenQuery::Find("Hidden").empty());
    EXPECT_TRUE(ScreenQuery::Find("Caption").empty());
    EXPECT_EQ(Names(ScreenQuery::Find("Quiet")), (std::vector<std::string>{"Quiet"}));
    EXPECT_EQ(ScreenQuery::TappableNames(), (std::vector<std::string>{"Quiet"}));
}

TEST_F(ScreenQueryTest, ACoveredControlIsNotReachedAndSaysWhatIsOnTop) {
    Button& under = MakeButton("Under", nullptr, 0);
    Vector2 at;
    std::string instead;
    ASSERT_TRUE(ScreenQuery::Reaches(under, at, instead));
    EXPECT_NEAR(at.x, 640.0f, 0.5f);
    EXPECT_NEAR(at.y, 360.0f, 0.5f);
    RectTransform& panel = CreateUIObject("Popup panel", root);
    panel.SetSizeDelta({600, 400});
    panel.GetGameObject().AddComponent<Image>();
    EXPECT_FALSE(ScreenQuery::Reaches(under, at, instead));
    EXPECT_EQ(instead, "'Popup panel'");
    // A panel that lets rays through covers nothing.
    panel.GetGameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(ScreenQuery::Reaches(under, at, instead));
    // Of two controls of one name, the one in front comes first.
    MakeButton("Under", nullptr, 0).GetGameObject().SetName("Twin");
    Button& front = MakeButton("Same", nullptr, 0);
    under.GetGameObject().SetName("Same");
    EXPECT_EQ(ScreenQuery::Find("Same").front(), &front);
}

TEST_F(ScreenQueryTest, TextsOnScreenAreSearchedAsShown) {
    RectTransform& rt = CreateUIObject("Score", root);
    Text& score = rt.GetGameObject().AddComponent<Text>();
    score.SetText("Best <color=#ffcc00>1 250</color> m");
    EXPECT_TRUE(ScreenQuery::AnyTextContains("1 250 m"));
    EXPECT_TRUE(ScreenQuery::AnyTextContains("Best"));
    EXPECT_FALSE(ScreenQuery::AnyTextContains("best"));
    EXPECT_FALSE(ScreenQuery::AnyTextContains("color"));
    score.SetEnabled(false);
    EXPECT_FALSE(ScreenQuery::AnyTextContains("Best"));
    score.SetEnabled(true);
    rt.GetGameObject().SetActive(false);
    EXPECT_FALSE(ScreenQuery::AnyTextContains("Best"));
}

}  // namespace
