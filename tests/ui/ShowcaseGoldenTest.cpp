// The UI showcase rendered offscreen at a fixed frame, at a wide and a
// squarer screen, compared with stored pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/UIShowcaseScene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "tests/support/GoldenImage.h"

using namespace platform;

namespace {

// The name goes into both the golden file name and the test name, and gtest accepts just letters,
// digits and underscores in the latter.
struct Screen {
    const char* name;
    int width, height;
};

class ShowcaseGolden : public ::testing::TestWithParam<Screen> {};

TEST_P(ShowcaseGolden, MatchesTheStoredFrame) {
    const Screen s = GetParam();
    setenv("LC_ALL", "en_US.UTF-8", 1);  // the English screen, whatever the machine's language
    // Declared before the world so that it is destroyed after it: the render system's backend is
    // created on this window's handle.
    auto window = testsupport::OffscreenWindow(s.width, s.height);
    if (!window) GTEST_SKIP() << "no GL context here";
    // The clock is global, so it is reset before the scene exists; otherwise time left from
    // earlier tests in the process could shift the animation.
    Time::Reset();
    World world;
    auto backend = RenderSystem::CreateGLBackend(window->Handle());
    if (!backend) GTEST_SKIP() << "the GL renderer cannot start here";
    world.AddSystem(std::make_unique<TweenSystem>());
    world.AddSystem(std::make_unique<UISystem>()).SetPointerSource(std::make_shared<ScriptedPointerSource>());
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    crumple::RegisterUIShowcaseScene(world);
    ASSERT_TRUE(world.LoadSceneNow("UIShowcase").IsValid());
    // Thirty fixed steps make half a second, so each run compares the same moment of the
    // animation, however fast the machine is.
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);

    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(render.Backend().ReadPixels(px, w, h));
    ASSERT_EQ(w, s.width);
    ASSERT_EQ(h, s.height);
    const std::string golden = std::string(CRUMPLE_GOLDEN_DIR) + "/ui-showcase-" + s.name + ".png";
    // A picture that was just written has been compared with nothing, so the run counts as skipped
    // and not as passed.
    if (testsupport::CompareWithGolden(golden, px, w, h) == testsupport::GoldenOutcome::Written)
        GTEST_SKIP() << "golden image written to " << golden;
}

INSTANTIATE_TEST_SUITE_P(Screens, ShowcaseGolden,
                         ::testing::Values(Screen{"16x9", 640, 360}, Screen{"4x3", 640, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
