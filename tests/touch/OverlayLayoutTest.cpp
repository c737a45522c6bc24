// The level's overlay (track name, score bar, bonus pills, finish, respawn,
// pause) together with the phone controls on phone and tablet screens: every
// piece inside the 5 % margin, none over a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/scenes/FlowScenes.h"
#include "game/screens/run/RewardIndicatorsView.h"
#include "game/track/Coins.h"
#include "kit/Platform.h"
#include "platform/core/Format.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"
#include "platform/storage/DataAssets.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/InputHelper.h"
#include "vehicle/PlayerController.h"
#include "vehicle/damage/RespawnPointSource.h"
#include "vehicle/ui/ButtonCustom.h"
#include "vehicle/ui/DrivingLayout.h"
#include "vehicle/ui/MobileControls.h"
#include "vehicle/ui/MobileUI.h"

using platform::Rect;

namespace {

struct ScreenSize {
    const char* name;
    int w, h;
};

class OverlayOnPhones : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::MOBILE);
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    }
    void TearDown() override {
        Velk::InputHelper::SetUIQuery({});
        RuvuveroderadUra::Platform::SetForcedType(std::nullopt);
    }
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}

bool Under(const platform::GameObject& o, const std::string& rootName) {
    for (const platform::GameObject* p = &o; p; p = p->ParentObject())
        if (p->Name() == rootName) return true;
    return false;
}

// What a level shows on the overlay while it is driven (the finish and respawn
// buttons never together: a checkpoint level has the one, others the other).
const char* const kShownWhileDriving[] = {"Track name", "Score bar", "Top speed", "Time bonus", "Finish", "Pause"};
const char* const kShownOnCheckpointLevels[] = {"Respawn", "Respawn arrow"};

}  // namespace

TEST_P(OverlayOnPhones, EveryPieceInsideTheMarginAndClearOfTheControls) {
    const ScreenSize s = GetParam();
    for (bool checkpoints : {false, true}) {
        DrivingFixture f;
        auto& ui = f.world.AddSystem(std::make_unique<platform::UISystem>());
        ui.SetScreenSize(platform::Vector2(static_cast<float>(s.w), static_cast<float>(s.h)));
        auto& playerObject = platform::GameObject::Create("PlayerController");
        auto& player = playerObject.AddComponent<Velk::PlayerController>();
        auto& input =
            platform::GameObject::Create("Input", &playerObject.GetTransform()).AddComponent<Velk::CarControllerInput>();
        Velk::MobileUI& mobile = Velk::DrivingLayout::BuildMobileControls(input, player);
        Velk::DrivingLayout::BuildDashboard(player);
        Game::FlowScenes::BuildOverlay();
        // The coin counter over the overlay, and on a checkpoint level the panel's respawn button.
        platform::GameObject::Create("Coins").AddComponent<Game::CoinsController>();
        if (checkpoints) platform::GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
        f.Frame();
        std::vector<std::string> wanted(std::begin(kShownWhileDriving), std::end(kShownWhileDriving));
        if (checkpoints) {
            wanted.erase(std::find(wanted.begin(), wanted.end(), "Finish"));
            wanted.insert(wanted.end(), std::begin(kShownOnCheckpointLevels), std::end(kShownOnCheckpointLevels));
        }
        std::vector<platform::Graphic*> all = f.world.FindObjectsOfType<platform::Graphic>(true);
        struct Placed {
            std::string name;
            Rect rect;
        };
        std::vector<Placed> pieces;
        for (const std::string& name : wanted) {
            platform::Graphic* found = nullptr;
            for (platform::Graphic* g : all)
                if (g->GetGameObject().Name() == name && Under(g->GetGameObject(), "Overlay canvas")) found = g;
            ASSERT_NE(found, nullptr) << name;
            for (platform::GameObject* o = &found->GetGameObject(); o; o = o->ParentObject()) o->SetActive(true);
        }
        f.Frame();
        // The goal banner of the level's first seconds, with the longest goal the game writes.
        Game::RewardIndicatorsView* view = nullptr;
        for (auto* v : f.world.FindObjectsOfType<Game::RewardIndicatorsView>(true)) view = v;
        ASSERT_TRUE(view && view->goalText);
        platform::Text& goal = *view->goalText;
        for (platform::GameObject* o = &goal.GetGameObject(); o; o = o->ParentObject()) o->SetActive(true);
        // In each language the game has, as the level writes it.
        ASSERT_TRUE(platform::Localization::LoadFolder(CRUMPLE_CONTENT_DIR "/lang"));
        const std::string before = platform::Localization::CurrentLanguage();
        for (const std::string& language : platform::Localization::Languages()) {
            ASSERT_TRUE(platform::Localization::SetLanguage(language));
            const std::string text = platform::Localization::Translate("overlay.goal") + "\n" +
                                     platform::Format(platform::Localization::Translate("overlay.goal.bonus"), 110,
                                                      platform::Localization::Translate("kmh"), 28);
            goal.SetText(text);
            f.Frame();
            const platform::Text::Layout layout = goal.Compute();
            EXPECT_TRUE(layout.fits) << s.name << ": " << text;
            EXPECT_EQ(layout.lineCount, layout.totalLines) << s.name << ": " << text;
            EXPECT_GE(layout.fontSize, 16.0f) << s.name << ": " << text;
        }
        platform::Localization::SetLanguage(before);
        wanted.push_back("Goal banner");
        for (const std::string& name : wanted)
            for (platform::Graphic* g : all)
                if (g->GetGameObject().Name() == name && Under(g->GetGameObject(), "Overlay canvas"))
                    pieces.push_back({name, g->GetRectTransform().ScreenRect()});
        for (platform::Graphic* g : all)
            if (g->GetGameObject().Name() == "Coin counter") pieces.push_back({"Coin counter", g->GetRectTransform().ScreenRect()});
        ASSERT_EQ(pieces.size(), wanted.size() + 1) << s.name;
        // The texts inside them too: a caption wider than its box would still reach the edge.
        for (platform::Text* t : f.world.FindObjectsOfType<platform::Text>(false))
            if (Under(t->GetGameObject(), "Overlay canvas") && !t->GetText().empty())
                for (const std::string& name : wanted)
                    if (Under(t->GetGameObject(), name)) pieces.push_back({name + " text", t->GetRectTransform().ScreenRect()});

        const float mx = s.w * Velk::DrivingLayout::kSafeMargin, my = s.h * Velk::DrivingLayout::kSafeMargin;
        for (const Placed& p : pieces) {
            EXPECT_GE(p.rect.XMin(), mx - 0.5f) << s.name << " " << p.name;
            EXPECT_LE(p.rect.XMax(), s.w - mx + 0.5f) << s.name << " " << p.name;
            EXPECT_GE(p.rect.YMin(), my - 0.5f) << s.name << " " << p.name;
            EXPECT_LE(p.rect.YMax(), s.h - my + 0.5f) << s.name << " " << p.name;
        }
        // The track name ends before the score bar starts, a long one in smaller letters.
        platform::Text* name = nullptr;
        platform::Graphic* bar = nullptr;
        for (platform::Graphic* g : all) {
            if (!Under(g->GetGameObject(), "Overlay canvas")) continue;
            if (g->GetGameObject().Name() == "Track name") name = dynamic_cast<platform::Text*>(g);
            if (g->GetGameObject().Name() == "Score bar") bar = g;
        }
        ASSERT_TRUE(name && bar);
        for (const char* title : {"Crash Course", "\xD0\x9F\xD0\xBE\xD0\xBB\xD0\xBE\xD1\x81\xD0\xB0 "
                                                  "\xD0\xBF\xD1\x80\xD0\xB5\xD0\xBF\xD1\x8F\xD1\x82\xD1\x81\xD1\x82"
                                                  "\xD0\xB2\xD0\xB8\xD0\xB9"}) {
            name->SetText(title);
            f.Frame();
            const Rect box = name->GetRectTransform().ScreenRect();
            const platform::Text::Layout layout = name->Compute();
            const float scale = box.width / name->GetRectTransform().GetRect().width;
            // Every line inside the box, and the box left of the bar.
            EXPECT_TRUE(layout.fits) << s.name << " " << title;
            EXPECT_EQ(layout.lineCount, layout.totalLines) << s.name << " " << title;
            EXPECT_LT(box.XMin() + layout.width * scale, bar->GetRectTransform().ScreenRect().XMin())
                << s.name << ": the track name runs into the score bar";
            EXPECT_LE(box.XMax(), bar->GetRectTransform().ScreenRect().XMin()) << s.name;
            EXPECT_GE(layout.fontSize, 16.0f) << s.name << " " << title;
        }

        // Against every control of every scheme, the panel of the secondary buttons open.
        mobile.SetMoreControlsOpen(true);
        for (int scheme = 0; scheme < 3; ++scheme) {
            mobile.Select(scheme);
            f.Frame();
            for (platform::Graphic* g : f.world.FindObjectsOfType<platform::Graphic>(false)) {
                const bool control = g->GetComponent<Velk::ButtonCustom>() || g->GetComponent<platform::Selectable>() ||
                                     g->GetComponent<Velk::SteerWheelUI>() || g->GetGameObject().Name() == "Dashboard";
                if (!control || Under(g->GetGameObject(), "Overlay canvas")) continue;
                const Rect r = g->GetRectTransform().ScreenRect();
                for (const Placed& p : pieces)
                    EXPECT_FALSE(Overlap(p.rect, r))
                        << s.name << (checkpoints ? " checkpoint level" : "") << " scheme " << scheme << ": " << p.name
                        << " over " << g->GetGameObject().Name();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OverlayOnPhones,
                         ::testing::Values(ScreenSize{"1920x1080", 1920, 1080}, ScreenSize{"2400x1080", 2400, 1080},
                                           ScreenSize{"1600x720", 1600, 720}, ScreenSize{"2048x1536", 2048, 1536},
                                           ScreenSize{"1280x720", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });
