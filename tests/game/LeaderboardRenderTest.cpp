// The leaderboard drawn offscreen on a wide and a phone-shaped screen, in the
// middle of the rise and at its end. The frames are written to the temp
// folder to be looked at; the test checks the player's rows are tinted on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/screens/LeaderboardUI.h"
#include "game/screens/UIKit.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "platform/text/Localization.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "tests/support/GoldenImage.h"

using namespace platform;

namespace {

struct Screen {
    const char* name;
    int width, height;
    int bestScore;  // the phone's rise ends on the podium, under two crowns and with one
};

class LeaderboardFrames : public ::testing::TestWithParam<Screen> {};

Color32 PixelAt(const std::vector<std::uint8_t>& rgba, int w, Vector2 p) {
    const std::size_t i = (static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 4;
    return Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

// A point on the row's back, right of the name and left of the score.
Vector2 BackOf(const Game::LeaderboardEntryUI& row) {
    Rect r = row.GetComponent<RectTransform>()->ScreenRect();
    return {r.x + r.width * 0.62f, r.y + r.height * 0.5f};
}

void ExpectTint(Color32 c, const char* what) {
    EXPECT_NEAR(c.r, 224, 6) << what;
    EXPECT_NEAR(c.g, 242, 6) << what;
    EXPECT_NEAR(c.b, 252, 6) << what;
}

TEST_P(LeaderboardFrames, PlayerRowsAreTintedOnScreen) {
    const Screen s = GetParam();
    auto window = testsupport::OffscreenWindow(s.width, s.height);
    if (!window) GTEST_SKIP() << "no GL context here";
    Time::Reset();
    Preferences::UseInMemory();
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    Localization::Reset();
    ASSERT_TRUE(Localization::LoadFolder(std::filesystem::path(CRUMPLE_CONTENT_DIR) / "lang"));
    ASSERT_TRUE(Localization::SetLanguage(s.width > 2000 ? "ru" : "en"));  // both lists get looked at
    World world;
    auto backend = RenderSystem::CreateGLBackend(window->Handle());
    if (!backend) GTEST_SKIP() << "the GL renderer cannot start here";
    world.AddSystem(std::make_unique<TweenSystem>());
    world.AddSystem(std::make_unique<UISystem>()).SetPointerSource(std::make_shared<ScriptedPointerSource>());
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));

    RectTransform& canvas = Game::UIKit::Canvas("Canvas", 0);
    RectTransform& back = CreateUIObject("Background", &canvas);
    back.StretchToParent();
    back.GetGameObject().AddComponent<Image>().SetColor(Color(0.3f, 0.42f, 0.55f));
    Game::LeaderboardUI& ui = Game::LeaderboardUI::Build(canvas);
    ASSERT_TRUE(ui.controller);
    auto entries = ui.controller->GetFakeEntries(2500, 10000, "main", 100);
    ASSERT_EQ(entries.size(), 101u);
    bool done = false;
    ui.Set(entries, "0", s.bestScore, 2500, [&] { done = true; });

    auto frame = [&](const std::string& when) {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(render.Backend().ReadPixels(px, w, h));
        EXPECT_EQ(w, s.width);
        const auto path = std::filesystem::temp_directory_path() / ("leaderboard-" + std::string(s.name) + "-" + when + ".png");
        WritePng(path.string(), px, w, h);
        return px;
    };
    double t = 0;
    auto runTo = [&](double until) {
        for (; t < until; t += 0.25) world.Tick(0.25f);  // few frames: each one is drawn in software
    };
    runTo(1.6);  // counting up, the row floating over the list
    auto mid = frame("mid");
    ExpectTint(PixelAt(mid, s.width, BackOf(*ui.PlayerRow())), "floating row");
    runTo(5.0);  // in its new place, renumbered
    auto end = frame("end");
    ExpectTint(PixelAt(end, s.width, BackOf(*ui.PlayerRow())), "row in the list");
    ExpectTint(PixelAt(end, s.width, BackOf(*ui.bottomPlayerEntry)), "fixed player row");
    if (s.bestScore >= 9700) {
        EXPECT_TRUE(ui.PlayerRow()->bronzeCrown->ActiveInHierarchy());
    }
    EXPECT_FALSE(done);
    runTo(8);
    EXPECT_TRUE(done);
    Localization::Reset();
    Preferences::UseInMemory();
}

INSTANTIATE_TEST_SUITE_P(Screens, LeaderboardFrames,
                         ::testing::Values(Screen{"1280x720", 1280, 720, 6500}, Screen{"phone", 2400, 1080, 9700}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
