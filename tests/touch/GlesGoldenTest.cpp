// The same frames drawn on an OpenGL 3.3 and an OpenGL ES 3.0 context: each
// matches the stored pictures, and the two match each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/ShowcaseScene.h"
#include "app/UIShowcaseScene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "tests/support/GoldenImage.h"

using namespace platform;

namespace {

struct Frame {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    bool es = false;
};

enum class Scene3D { Showcase, UI };

// Null when the context cannot be made here (the test then skips) or the renderer fails on it (a failure).
std::optional<Frame> Render(bool gles, Scene3D what, int width, int height) {
    Window::Settings ws;
    ws.width = width;
    ws.height = height;
    ws.hidden = true;
    ws.vsync = false;
    ws.resizable = false;
    ws.gles = gles;
    auto window = Window::Create(ws);
    if (!window) return std::nullopt;
    Frame f;
    f.es = window->IsGLES();
    Time::Reset();
    World world;
    auto backend = RenderSystem::CreateGLBackend(window->Handle());
    // A context that exists but cannot run the renderer (a shader that does not compile) is a failure.
    if (!backend) {
        ADD_FAILURE() << "the renderer does not start on " << window->GLVersion();
        return std::nullopt;
    }
    if (what == Scene3D::Showcase) {
        world.AddSystem(std::make_unique<PhysicsWorld>());
    } else {
        world.AddSystem(std::make_unique<TweenSystem>());
        world.AddSystem(std::make_unique<UISystem>()).SetPointerSource(std::make_shared<ScriptedPointerSource>());
    }
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    if (what == Scene3D::Showcase) {
        world.RegisterScene({"Showcase", nullptr, [](platform::Scene, const std::shared_ptr<void>&) { crumple::BuildShowcase(); }});
        if (!world.LoadSceneNow("Showcase").IsValid()) return std::nullopt;
    } else {
        crumple::RegisterUIShowcaseScene(world);
        if (!world.LoadSceneNow("UIShowcase").IsValid()) return std::nullopt;
    }
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
    if (!render.Backend().ReadPixels(f.rgba, f.w, f.h)) return std::nullopt;
    return f;
}

// The share of bytes further apart than `channel`, and the worst difference.
std::pair<double, int> Difference(const Frame& a, const Frame& b, int channel) {
    std::size_t off = 0;
    int worst = 0;
    const std::size_t n = std::min(a.rgba.size(), b.rgba.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
        worst = std::max(worst, d);
        if (d > channel) ++off;
    }
    return {n ? static_cast<double>(off) / static_cast<double>(n) : 1.0, worst};
}

}  // namespace

// The tolerance between the two contexts: a byte may differ by 8 (of 255), and
// at most one byte in 200 by more. Mesa's software renderer draws both the
// same to the bit here; a phone's GPU rounds differently.
TEST(Gles, BothContextsDrawTheSameFrames) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    for (Scene3D what : {Scene3D::Showcase, Scene3D::UI}) {
        const auto desktop = Render(false, what, 320, 180);
        if (!desktop) GTEST_SKIP() << "no OpenGL 3.3 context here";
        const auto es = Render(true, what, 320, 180);
        if (!es) GTEST_SKIP() << "no OpenGL ES 3.0 context here (install libegl-mesa0 and libgles2)";
        EXPECT_FALSE(desktop->es);
        EXPECT_TRUE(es->es) << "--gles made a desktop context";
        ASSERT_EQ(es->w, desktop->w);
        ASSERT_EQ(es->h, desktop->h);
        const auto [off, worst] = Difference(*desktop, *es, 8);
        EXPECT_LE(off, 1.0 / 200) << "scene " << static_cast<int>(what) << ": worst channel difference " << worst;
        // And not an empty frame either: the scene was drawn.
        std::size_t lit = 0;
        for (std::size_t i = 0; i < es->rgba.size(); i += 4) lit += es->rgba[i] + es->rgba[i + 1] + es->rgba[i + 2] > 30;
        EXPECT_GT(lit, es->rgba.size() / 8) << "scene " << static_cast<int>(what);
    }
}

TEST(Gles, MatchesTheStoredPictures) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const auto showcase = Render(true, Scene3D::Showcase, 320, 180);
    if (!showcase) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    testsupport::CompareWithGolden(std::string(CRUMPLE_SOURCE_DIR) + "/tests/render/golden/showcase.png", showcase->rgba,
                                   showcase->w, showcase->h);
    const auto ui = Render(true, Scene3D::UI, 640, 360);
    ASSERT_TRUE(ui);
    testsupport::CompareWithGolden(std::string(CRUMPLE_SOURCE_DIR) + "/tests/ui/golden/ui-showcase-16x9.png", ui->rgba,
                                   ui->w, ui->h);
}
