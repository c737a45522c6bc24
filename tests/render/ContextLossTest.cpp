// A lost GL context (a phone app sent to the background): the renderer is
// handed a fresh context, makes its objects again and draws the same picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "platform/app/Window.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "tests/render/LostContext.h"

using namespace platform;

namespace {

using testing_support::LostContext;

std::vector<std::uint8_t> Frame(RenderSystem& render) {
    render.RenderFrame();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(render.Backend().ReadPixels(px, w, h));
    return px;
}

// Bytes that differ by more than a rounding step.
long Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return static_cast<long>(std::max(a.size(), b.size()));
    long off = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > 2) ++off;
    return off;
}

}  // namespace

// The showcase has textures, a terrain whose mesh keeps no CPU copy, shadows
// and glow: all of it must come back, on GL 3.3 and on GL ES 3.0 as a phone has it.
TEST(ContextLoss, TheShowcaseLooksTheSameInTheNewContext) {
    int ran = 0;
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "GL ES 3.0" : "GL 3.3");
        auto window = testing_support::SmallHiddenWindow(gles);
        if (!window) continue;
        std::unique_ptr<LostContext> lost;  // outlives the world: its objects go while it is current
        Time::Reset();
        World world;
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        if (!backend) continue;
        world.AddSystem(std::make_unique<PhysicsWorld>());
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        world.RegisterScene({"Showcase", nullptr, [](Scene, const std::shared_ptr<void>&) { crumple::BuildShowcase(); }});
        ASSERT_TRUE(world.LoadSceneNow("Showcase").IsValid());
        for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
        const std::vector<std::uint8_t> before = Frame(render);
        ASSERT_FALSE(before.empty());

        lost = std::make_unique<LostContext>(window->Handle());
        ASSERT_TRUE(lost->Ok()) << SDL_GetError();
        ASSERT_TRUE(render.Backend().RestoreAfterContextLoss());
        const std::vector<std::uint8_t> after = Frame(render);
        EXPECT_EQ(render.Backend().LostMeshCount(), 0);
        EXPECT_EQ(Differing(before, after), 0) << "the picture changed after the context was made again";
        // And a second frame in the new context still matches (nothing half-restored).
        EXPECT_EQ(Differing(before, Frame(render)), 0);
        ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "no GL context here";
}

// A mesh that freed its CPU copy comes back through its owner's remake, or is
// counted and left out, never drawn from stale data.
TEST(ContextLoss, ReleasedMeshesAreMadeAgainByTheirOwnerOrCounted) {
    auto window = testing_support::SmallHiddenWindow();
    if (!window) GTEST_SKIP() << "no GL context here";
    struct Case {
        const char* name;
        bool withRemake;
        int lost;
        bool drawnAfter;
    };
    for (const Case& c : {Case{"its owner makes it again", true, 0, true}, Case{"no owner to ask", false, 1, false}}) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        RenderSettings::Reset();
        std::unique_ptr<LostContext> lost;
        World world;
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        if (!backend) GTEST_SKIP() << "the GL renderer cannot start here";
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        auto& cam = GameObject::Create("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        auto& box = GameObject::Create("Scenery");
        box.GetTransform().SetPosition({0, 0, 6});
        auto mesh = Mesh::CreateCube({2, 2, 2});
        mesh->isReadable = false;
        if (c.withRemake)
            mesh->remake = [](Mesh& m) {
                auto made = Mesh::CreateCube({2, 2, 2});
                m.SetVertices(made->Vertices());
                m.SetNormals(made->Normals());
                m.SetUV(made->UV());
                return m.SetTriangles(made->GetTriangles(0));
            };
        box.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        box.AddComponent<MeshRenderer>().SetSharedMaterials({Material::Create(ShaderKind::Unlit, Color::red, "Box")});
        auto reds = [](const std::vector<std::uint8_t>& px) {
            int red = 0;
            for (std::size_t p = 0; p + 3 < px.size(); p += 4) red += px[p] > 150 && px[p + 1] < 80 && px[p + 2] < 80;
            return red;
        };
        const std::vector<std::uint8_t> before = Frame(render);
        ASSERT_TRUE(mesh->CpuCopyReleased());
        ASSERT_GT(reds(before), 320 * 180 / 20) << "the box is on screen";

        lost = std::make_unique<LostContext>(window->Handle());
        ASSERT_TRUE(lost->Ok()) << SDL_GetError();
        ASSERT_TRUE(render.Backend().RestoreAfterContextLoss());
        const std::vector<std::uint8_t> after = Frame(render);
        EXPECT_EQ(render.Backend().LostMeshCount(), c.lost);
        if (c.drawnAfter) EXPECT_EQ(Differing(before, after), 0);
        else EXPECT_EQ(reds(after), 0) << "nothing is drawn from a name of the old context";
        EXPECT_TRUE(mesh->CpuCopyReleased());  // freed again once uploaded, or still without one
        Frame(render);  // a second frame is as quiet as the first
        EXPECT_EQ(render.Backend().LostMeshCount(), c.lost) << "counted once";
        // Gone with its scene (a level loaded again), a mesh is no longer missing.
        Object::DestroyImmediate(&box);
        mesh.reset();
        EXPECT_EQ(render.Backend().LostMeshCount(), 0);
        // The world (with the renderer's objects) goes before `lost`, while the new context is current.
    }
    RenderSettings::Reset();
}
