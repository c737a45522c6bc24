// The level's overlay (track name, score bar, bonus pills, finish, respawn,
// pause) together with the phone controls on phone and tablet screens: every
// piece inside the 5 % margin, none over a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/scenes/FlowScenes.h"
#include "game/screens/AdditiveUI.h"
#include "game/screens/RespawnBtn.h"
#include "game/screens/TrackGoalInfo.h"
#include "game/screens/run/RewardIndicatorsView.h"
#include "game/track/Coins.h"
#include "kit/Platform.h"
#include "platform/core/Format.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "progress/SaveController.h"
#include "platform/ui/Canvas.h"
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

// What a level shows on the overlay while it is driven. The finish button is on
// every level (it is how a run ends short of the line); a checkpoint level adds
// the respawn button under it.
const char* const kShownWhileDriving[] = {"Track name", "Score bar", "Top speed", "Time bonus", "Finish", "Pause"};
const char* const kShownOnCheckpointLevels[] = {"Respawn", "Respawn arrow", "Dismiss respawn hint"};
// Pieces that never show at once: the arrow at the respawn button sends its hint away.
bool NeverTogether(const std::string& a, const std::string& b) {
    auto pair = [&](const char* x, const char* y) { return (a == x && b == y) || (a == y && b == x); };
    return pair("Respawn arrow", "Dismiss respawn hint");
}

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
            wanted.insert(wanted.end(), std::begin(kShownOnCheckpointLevels), std::end(kShownOnCheckpointLevels));
        }
        std::vector<platform::Graphic*> all = f.world.FindObjectsOfType<platform::Graphic>(true);
        struct Placed {
            std::string name;
            Rect rect;
        };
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
            // The respawn hint, in the words of either device, whole inside its box.
            if (!checkpoints) continue;
            platform::Text* hint = nullptr;
            for (platform::Text* t : f.world.FindObjectsOfType<platform::Text>(true))
                if (Under(t->GetGameObject(), "Dismiss respawn hint")) hint = t;
            ASSERT_NE(hint, nullptr);
            for (const char* key : {"overlay.respawn.hint", "overlay.respawn.hint.touch"}) {
                hint->SetText(platform::Localization::Translate(key));
                f.Frame();
                const platform::Text::Layout l = hint->Compute();
                EXPECT_TRUE(l.fits && l.lineCount == l.totalLines) << s.name << ": " << hint->GetText();
                EXPECT_GE(l.fontSize, 15.0f) << s.name << ": " << hint->GetText();
            }
        }
        platform::Localization::SetLanguage(before);
        wanted.push_back("Goal banner");
        // The score's percentage where the coin counter stands above the bar's middle.
        Game::AdditiveUI* overlay = nullptr;
        for (auto* o : f.world.FindObjectsOfType<Game::AdditiveUI>(true)) overlay = o;
        ASSERT_NE(overlay, nullptr);
        // Every piece the overlay shows now, with the texts inside them: a caption wider
        // than its box would still reach the edge or the piece beside it.
        auto collect = [&] {
            std::vector<Placed> out;
            for (const std::string& name : wanted)
                for (platform::Graphic* g : all)
                    if (g->GetGameObject().Name() == name && Under(g->GetGameObject(), "Overlay canvas"))
                        out.push_back({name, g->GetRectTransform().ScreenRect()});
            for (platform::Graphic* g : all)
                if (g->GetGameObject().Name() == "Coin counter") out.push_back({"Coin counter", g->GetRectTransform().ScreenRect()});
            EXPECT_EQ(out.size(), wanted.size() + 1) << s.name;
            for (platform::Text* t : f.world.FindObjectsOfType<platform::Text>(false))
                if (Under(t->GetGameObject(), "Overlay canvas") && !t->GetText().empty())
                    for (const std::string& name : wanted)
                        if (Under(t->GetGameObject(), name)) out.push_back({name, t->GetRectTransform().ScreenRect()});
            return out;
        };
        const float mx = s.w * Velk::DrivingLayout::kSafeMargin, my = s.h * Velk::DrivingLayout::kSafeMargin;
        auto checkTogether = [&](const std::vector<Placed>& now, const std::string& when) {
            for (const Placed& p : now) {
                EXPECT_GE(p.rect.XMin(), mx - 0.5f) << s.name << when << " " << p.name;
                EXPECT_LE(p.rect.XMax(), s.w - mx + 0.5f) << s.name << when << " " << p.name;
                EXPECT_GE(p.rect.YMin(), my - 0.5f) << s.name << when << " " << p.name;
                EXPECT_LE(p.rect.YMax(), s.h - my + 0.5f) << s.name << when << " " << p.name;
            }
            // No piece over another (a text over its own piece is its caption).
            for (const Placed& a : now) {
                for (const Placed& b : now) {
                    if (&a >= &b || a.name == b.name || NeverTogether(a.name, b.name)) continue;
                    EXPECT_FALSE(Overlap(a.rect, b.rect)) << s.name << when << ": " << a.name << " over " << b.name;
                }
            }
        };
        mobile.SetMoreControlsOpen(false);
        f.Frame();
        for (float progress : {0.0f, 0.3f, 0.45f, 0.5f, 0.55f, 1.0f}) {
            overlay->UpdateCurrentBestScore("0", progress, 0.2f);
            f.Frame();
            checkTogether(collect(), " at " + std::to_string(static_cast<int>(progress * 100)) + "%");
        }
        // The goal banner high up, its bottom in the top third of the screen: clear of
        // the road's middle distance (it was at 37-46 % of the height).
        auto bannerBottomFromTop = [&] {
            for (const Placed& p : collect())
                if (p.name == "Goal banner") return s.h - p.rect.YMin();
            return 1e9f;
        };
        EXPECT_LE(bannerBottomFromTop(), s.h / 3.0f) << s.name;
        std::vector<Placed> pieces = collect();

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

        // Against every control of every scheme, the panel of the secondary buttons shut
        // and open (the banner moves under its row while it is open).
        for (int state = 0; state < 6; ++state) {
            const bool open = state >= 3;
            const int scheme = state % 3;
            mobile.SetMoreControlsOpen(open);
            mobile.Select(scheme);
            f.Frame();
            f.Frame();
            pieces = collect();
            checkTogether(pieces, open ? " panel open" : " panel shut");
            for (platform::Graphic* g : f.world.FindObjectsOfType<platform::Graphic>(false)) {
                const bool control = g->GetComponent<Velk::ButtonCustom>() || g->GetComponent<platform::Selectable>() ||
                                     g->GetComponent<Velk::SteerWheelUI>() || g->GetGameObject().Name() == "Dashboard";
                if (!control || Under(g->GetGameObject(), "Overlay canvas")) continue;
                const Rect r = g->GetRectTransform().ScreenRect();
                for (const Placed& p : pieces)
                    EXPECT_FALSE(Overlap(p.rect, r))
                        << s.name << (checkpoints ? " checkpoint level" : "") << " scheme " << scheme
                        << (open ? " open" : " shut") << ": " << p.name
                        << " over " << g->GetGameObject().Name();
            }
        }
    }
}

// Every caption that shrinks to fit (the phone's buttons, the open row of secondary
// buttons, the overlay's) keeps each word whole on its line, in every language:
// "Respawn" in the row was broken as "Respa/wn" at 2400x1080 and 2048x1536.
TEST_P(OverlayOnPhones, EveryShrinkingCaptionKeepsItsWordsWhole) {
    const ScreenSize s = GetParam();
    ASSERT_TRUE(platform::Localization::LoadFolder(CRUMPLE_CONTENT_DIR "/lang"));
    const std::string before = platform::Localization::CurrentLanguage();
    for (const std::string& language : platform::Localization::Languages()) {
        ASSERT_TRUE(platform::Localization::SetLanguage(language));
        DrivingFixture f;
        f.world.AddSystem(std::make_unique<platform::UISystem>())
            .SetScreenSize(platform::Vector2(static_cast<float>(s.w), static_cast<float>(s.h)));
        auto& playerObject = platform::GameObject::Create("PlayerController");
        auto& player = playerObject.AddComponent<Velk::PlayerController>();
        auto& input =
            platform::GameObject::Create("Input", &playerObject.GetTransform()).AddComponent<Velk::CarControllerInput>();
        Velk::MobileUI& mobile = Velk::DrivingLayout::BuildMobileControls(input, player);
        Game::FlowScenes::BuildOverlay();
        platform::GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
        f.Frame();
        for (int scheme = 0; scheme < 3; ++scheme) {
            mobile.SetMoreControlsOpen(true);
            mobile.Select(scheme);
            f.Frame();
            f.Frame();
            int checked = 0;
            bool sawRespawn = false;
            for (platform::Text* t : f.world.FindObjectsOfType<platform::Text>(false)) {
                if (!t->resizeTextForBestFit || t->GetText().empty()) continue;
                const platform::Text::Layout l = t->Compute();
                EXPECT_TRUE(l.fits) << s.name << " " << language << ": " << t->GetText();
                EXPECT_TRUE(l.wordsWhole) << s.name << " " << language << ": " << t->GetText() << " at "
                                          << l.fontSize;
                ++checked;
                for (const platform::GameObject* o = &t->GetGameObject(); o; o = o->ParentObject())
                    sawRespawn = sawRespawn || o->Name() == "RestoreCar";
            }
            EXPECT_GT(checked, 5) << s.name << " " << language;
            EXPECT_TRUE(sawRespawn) << s.name << " " << language << ": the row's respawn button";
        }
    }
    platform::Localization::SetLanguage(before);
}

INSTANTIATE_TEST_SUITE_P(Screens, OverlayOnPhones,
                         ::testing::Values(ScreenSize{"1920x1080", 1920, 1080}, ScreenSize{"2400x1080", 2400, 1080},
                                           ScreenSize{"2340x1080", 2340, 1080},
                                           ScreenSize{"1600x720", 1600, 720}, ScreenSize{"2048x1536", 2048, 1536},
                                           ScreenSize{"1280x720", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct HintCase {
    RuvuveroderadUra::Platform::PlatformType device;
    const char* key;
};

class RespawnHint : public ::testing::TestWithParam<HintCase> {
protected:
    void SetUp() override {
        RuvuveroderadUra::Platform::SetForcedType(GetParam().device);
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        platform::Preferences::UseInMemory();
        ASSERT_TRUE(platform::Localization::LoadFolder(CRUMPLE_CONTENT_DIR "/lang"));
        before_ = platform::Localization::CurrentLanguage();
        ASSERT_TRUE(platform::Localization::SetLanguage("en"));
    }
    void TearDown() override {
        platform::Localization::SetLanguage(before_);
        platform::Preferences::UseInMemory();
        RuvuveroderadUra::Platform::SetForcedType(std::nullopt);
    }
    std::string before_;
};

// The first respawn button of a save explains itself in the words of the device
// (a phone has no R key), once, and goes when the arrow points at the button.
TEST_P(RespawnHint, NamesWhatThePlayerDoesOnTheirDeviceOnce) {
    bool shown = false;
    for (int level = 0; level < 2; ++level) {
        DrivingFixture f;
        // The fixture starts a fresh store; the next level keeps what the first one saved.
        Game::SaveController::SetShownRespawnCarTutorial(shown);
        auto& ui = f.world.AddSystem(std::make_unique<platform::UISystem>());
        ui.SetScreenSize(platform::Vector2(2400, 1080));
        Game::FlowScenes::BuildOverlay();
        f.Frame();
        Game::AdditiveUI* overlay = nullptr;
        for (auto* o : f.world.FindObjectsOfType<Game::AdditiveUI>(true)) overlay = o;
        ASSERT_TRUE(overlay && overlay->respawnOnCheckpointBtn);
        // The car drives off on a checkpoint level: the button shows, and with it the hint.
        overlay->respawnOnCheckpointBtn->GetGameObject().SetActive(true);
        f.Frame();
        ASSERT_TRUE(overlay->respawnOnCheckpointBtn->popUp);
        platform::GameObject& hint = overlay->respawnOnCheckpointBtn->popUp->GetGameObject();
        if (level == 1) {
            EXPECT_FALSE(hint.ActiveInHierarchy()) << "shown once per save";
            continue;
        }
        ASSERT_TRUE(hint.ActiveInHierarchy());
        platform::Text* text = hint.GetComponentInChildren<platform::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), platform::Localization::Translate(GetParam().key));
        const bool touch = GetParam().device == RuvuveroderadUra::Platform::PlatformType::MOBILE;
        EXPECT_EQ(text->GetText().find("Key"), touch ? std::string::npos : text->GetText().find("Key: R"))
            << text->GetText();
        if (touch) {
            EXPECT_NE(text->GetText().find("Tap Respawn"), std::string::npos) << text->GetText();
        }
        overlay->ShowArrow(Game::AdditiveUI::ArrowType::CHECKPOINT);
        f.Frame();
        EXPECT_FALSE(hint.ActiveInHierarchy()) << "the arrow takes the hint's place";
        shown = Game::SaveController::ShownRespawnCarTutorial();
        EXPECT_TRUE(shown);
    }
}

// Once the car runs, the finish button shows on every level and the respawn button
// beside it only on a checkpoint level; a tap on finish ends the run on both.
TEST(FinishAndRespawnButtons, FinishOnEveryLevelRespawnOnlyWithCheckpoints) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    for (bool checkpoints : {false, true}) {
        DrivingFixture f;
        platform::Preferences::UseInMemory();
        f.world.AddSystem(std::make_unique<platform::UISystem>()).SetScreenSize(platform::Vector2(2400, 1080));
        Game::FlowScenes::BuildOverlay();
        Game::AdditiveUI* overlay = nullptr;
        for (auto* o : f.world.FindObjectsOfType<Game::AdditiveUI>(true)) overlay = o;
        ASSERT_TRUE(overlay && overlay->finishBtn && overlay->respawnOnCheckpointBtn);
        bool running = false;
        overlay->requireRespawnButton = checkpoints;
        overlay->carRunning = [&running] { return running; };
        int finishes = 0;
        overlay->onFinishClick.Subscribe(*overlay, [&finishes] { ++finishes; });
        f.Frame();
        EXPECT_FALSE(overlay->respawnOnCheckpointBtn->GetGameObject().ActiveInHierarchy()) << "before the car runs";
        running = true;
        for (int i = 0; i < 60; ++i) f.Frame(1.0f / 60.0f);
        EXPECT_TRUE(overlay->finishBtn->GetGameObject().ActiveInHierarchy()) << checkpoints;
        EXPECT_EQ(overlay->respawnOnCheckpointBtn->GetGameObject().ActiveInHierarchy(), checkpoints);
        overlay->finishBtn->Press();
        f.Frame();
        EXPECT_EQ(finishes, 1) << checkpoints;
    }
    platform::Preferences::UseInMemory();
}

// The hint keeps its full time while the car stands, and goes once the car has
// driven a moment: it is not carried over the road ahead for five seconds.
TEST(RespawnHintTime, GoesOnceTheCarDrivesAndStaysWhileItStands) {
    struct Case {
        float startsMovingAt;  // seconds after the hint shows; never when negative
        float shownAt, goneBy;
        bool playersCar;  // watched through the player's car, not a given watch
    };
    const Case cases[] = {
        {-1.0f, 4.9f, 5.1f, false},  // standing: the full five seconds
        {0.0f, 2.4f, 2.6f, false},   // driving off at once
        {1.0f, 3.4f, 3.6f, false},   // driving off a second later
        {4.0f, 4.9f, 5.1f, false},   // driving off late changes nothing
        {1.0f, 3.4f, 3.6f, true},
        {-1.0f, 4.9f, 5.1f, true},
    };
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    for (const Case& c : cases) {
        DrivingFixture f;
        platform::Preferences::UseInMemory();
        Game::SaveController::SetShownRespawnCarTutorial(false);
        f.world.AddSystem(std::make_unique<platform::UISystem>()).SetScreenSize(platform::Vector2(2400, 1080));
        platform::Rigidbody* body = nullptr;
        if (c.playersCar) {
            auto& player = platform::GameObject::Create("PlayerController").AddComponent<Velk::PlayerController>();
            Velk::CarController& car = f.MakeCar("Player's car");
            ASSERT_TRUE(player.Initialize(&car));
            body = car.GetComponent<platform::Rigidbody>();
            ASSERT_NE(body, nullptr);
        }
        Game::FlowScenes::BuildOverlay();
        f.Frame();
        Game::AdditiveUI* overlay = nullptr;
        for (auto* o : f.world.FindObjectsOfType<Game::AdditiveUI>(true)) overlay = o;
        ASSERT_TRUE(overlay && overlay->respawnOnCheckpointBtn && overlay->respawnOnCheckpointBtn->popUp);
        Game::RespawnBtn& button = *overlay->respawnOnCheckpointBtn;
        float clock = 0.0f;
        auto moving = [&clock, &c] { return c.startsMovingAt >= 0.0f && clock >= c.startsMovingAt; };
        if (!c.playersCar) button.carMoving = moving;
        f.Frame(2.0f);  // the car drives off later than the level's first seconds
        button.GetGameObject().SetActive(true);
        const platform::GameObject& hint = button.popUp->GetGameObject();
        const float dt = 1.0f / 60.0f;
        f.Frame(dt);
        ASSERT_TRUE(hint.ActiveInHierarchy()) << c.startsMovingAt;
        bool checkedGone = false;
        for (; clock < 7.0f; clock += dt) {
            if (body) body->SetVelocity({0.0f, 0.0f, moving() ? 10.0f : 0.0f});
            f.Frame(dt);
            if (clock <= c.shownAt) {
                EXPECT_TRUE(hint.ActiveInHierarchy()) << c.startsMovingAt << " at " << clock;
            }
            if (clock >= c.goneBy && !checkedGone) {
                checkedGone = true;
                EXPECT_FALSE(hint.ActiveInHierarchy()) << c.startsMovingAt << " at " << clock;
            }
        }
        EXPECT_TRUE(checkedGone);
    }
    platform::Preferences::UseInMemory();
}

INSTANTIATE_TEST_SUITE_P(Devices, RespawnHint,
                         ::testing::Values(HintCase{RuvuveroderadUra::Platform::PlatformType::MOBILE,
                                                    "overlay.respawn.hint.touch"},
                                           HintCase{RuvuveroderadUra::Platform::PlatformType::DESKTOP,
                                                    "overlay.respawn.hint"}),
                         [](const auto& info) {
                             return std::string(info.param.device == RuvuveroderadUra::Platform::PlatformType::MOBILE
                                                    ? "Phone"
                                                    : "Desktop");
                         });

}  // namespace

namespace {

// The goal banner stays its full time while the car stands, and goes soon once it
// drives: the road ahead is clear a couple of seconds into the run.
TEST(GoalBanner, GoesSoonOnceTheCarMovesAndStaysWhileItStands) {
    struct Case {
        float startsMovingAt;  // seconds after the banner shows; never when negative
        float shownAt, goneBy;
    };
    const Case cases[] = {
        {-1.0f, 4.0f, 5.6f},  // standing: faded in, four seconds, faded out
        {0.0f, 1.2f, 2.3f},   // driving off at once
        {1.0f, 2.2f, 3.3f},   // driving off a second later
        {4.2f, 4.4f, 5.6f},   // driving off late changes nothing
    };
    for (const Case& c : cases) {
        DrivingFixture f;
        platform::RectTransform& rt = platform::CreateUIObject("Goal banner");
        auto& group = rt.GetGameObject().AddComponent<platform::CanvasGroup>();
        auto& info = rt.GetGameObject().AddComponent<Game::TrackGoalInfo>();
        info.canvasGroup = &group;
        float clock = 0.0f;
        info.carMoving = [&clock, &c] { return c.startsMovingAt >= 0.0f && clock >= c.startsMovingAt; };
        f.Frame();
        info.Show();
        const float dt = 1.0f / 60.0f;
        bool seen = false, gone = false;
        for (; clock < 7.0f; clock += dt) {
            f.Frame(dt);
            const bool visible = rt.GetGameObject().ActiveInHierarchy() && group.Alpha() > 0.5f;
            if (clock >= 0.6f && clock <= c.shownAt) {  // after the fade-in
                EXPECT_TRUE(visible) << c.startsMovingAt << " at " << clock;
            }
            seen = seen || visible;
            if (clock >= c.goneBy && !gone) {
                gone = true;
                EXPECT_FALSE(rt.GetGameObject().ActiveInHierarchy()) << c.startsMovingAt << " at " << clock;
            }
        }
        EXPECT_TRUE(seen);
    }
}

}  // namespace
