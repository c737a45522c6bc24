// The showcase rendered offscreen, compared with a stored picture.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "app/ShowcaseScene.h"
#include "platform/app/Window.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

using namespace platform;

TEST(Golden, ShowcaseAtAFixedFrame) {
    Window::Settings ws;
    ws.width = 320;
    ws.height = 180;
    ws.hidden = true;
    ws.vsync = false;
    ws.resizable = false;
    auto window = Window::Create(ws);
    if (!window) GTEST_SKIP() << "no GL context here";
    {
        // Resetting the clock and ticking by a fixed 1/60 s gives the same scene time on each run;
        // 30 ticks come to half a second. The world and the renderer it owns are destroyed before
        // the window whose handle the backend was given.
        Time::Reset();
        World world;
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        if (!backend) GTEST_SKIP() << "the GL renderer cannot start here";
        world.AddSystem(std::make_unique<PhysicsWorld>());  // the ground is a physics terrain
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        world.RegisterScene({"Showcase", nullptr, [](Scene, const std::shared_ptr<void>&) { crumple::BuildShowcase(); }});
        ASSERT_TRUE(world.LoadSceneNow("Showcase").IsValid());
        for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(render.Backend().ReadPixels(px, w, h));
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 180);

        const std::string golden = std::string(CRUMPLE_GOLDEN_DIR) + "/showcase.png";
        const std::string actual = (std::filesystem::temp_directory_path() / "showcase-actual.png").string();
        // Written before the comparison, so a failed run leaves its picture behind to look at.
        WritePng(actual, px, w, h);
        if (std::getenv("CRUMPLE_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(CRUMPLE_GOLDEN_DIR);
            ASSERT_TRUE(WritePng(golden, px, w, h));
            // Skipping keeps a run that only wrote the reference from counting as a pass.
            GTEST_SKIP() << "golden image written to " << golden;
        }
        int gw = 0, gh = 0, gn = 0;
        // Flipped on load to match the row order of px, from which WritePng made the stored file.
        // The setting is global to stb_image and stays on for later loads.
        stbi_set_flip_vertically_on_load(1);
        // Asking for 4 channels gives RGBA whatever the file holds, so ref lines up with px byte
        // for byte; gn only receives the file's own count.
        unsigned char* ref = stbi_load(golden.c_str(), &gw, &gh, &gn, 4);
        ASSERT_NE(ref, nullptr) << "missing " << golden << " (run with CRUMPLE_UPDATE_GOLDEN=1)";
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        // Software GL renders bit-identically here; allow a little for other drivers.
        long off = 0;
        int worst = 0;
        for (std::size_t i = 0; i < px.size(); ++i) {
            int d = std::abs(static_cast<int>(px[i]) - static_cast<int>(ref[i]));
            worst = std::max(worst, d);
            if (d > 8) ++off;
        }
        stbi_image_free(ref);
        // Channels are counted, not pixels: 320 * 180 * 4 / 200 = 1152, so up to 1151 channel
        // values, about half a percent, may differ by more than 8.
        EXPECT_LT(off, static_cast<long>(px.size() / 200)) << "see " << actual << "; worst channel difference " << worst;
    }
}
