// Scenery meshes nobody reads back keep only their GPU copy: what is freed,
// what is kept for culling and drawing, and that the picture stays.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

std::shared_ptr<Mesh> TwoPartCube(bool readable) {
    auto m = Mesh::CreateCube({2, 1, 4});
    const std::vector<std::uint32_t> all = m->GetTriangles(0);
    m->SetSubMeshCount(2);
    m->SetTriangles(std::vector<std::uint32_t>(all.begin(), all.begin() + 12), 0);
    m->SetTriangles(std::vector<std::uint32_t>(all.begin() + 12, all.end()), 1);
    m->isReadable = readable;
    return m;
}

}  // namespace

TEST(MeshMemory, OnlyUnreadableMeshesFreeTheirCopyAndKeepWhatDrawingNeeds) {
    struct Case {
        const char* name;
        bool readable;
        bool released;
    };
    for (const Case& c : {Case{"readable (a car body)", true, false}, Case{"scenery", false, true}}) {
        SCOPED_TRACE(c.name);
        auto m = TwoPartCube(c.readable);
        const Bounds before = m->GetBounds();
        const auto version = m->Version();
        EXPECT_EQ(m->ReleaseCpuCopy(), c.released);
        EXPECT_EQ(m->CpuCopyReleased(), c.released);
        EXPECT_EQ(m->Vertices().empty(), c.released);
        EXPECT_EQ(m->Normals().empty(), c.released);
        EXPECT_EQ(m->GetTriangles(1).empty(), c.released);
        // Counts, bounds and the version (the GPU copy stays current) are kept.
        EXPECT_EQ(m->VertexCount(), 24);
        EXPECT_EQ(m->SubMeshCount(), 2);
        EXPECT_EQ(m->IndexCount(0), 12u);
        EXPECT_EQ(m->IndexCount(1), 24u);
        EXPECT_EQ(m->IndexCount(2), 0u);
        EXPECT_EQ(m->IndexCount(-1), 0u);
        EXPECT_EQ(m->TriangleCount(), 12);
        EXPECT_EQ(m->Version(), version);
        m->RecalculateBounds();
        EXPECT_EQ(m->GetBounds().center, before.center);
        EXPECT_EQ(m->GetBounds().extents, before.extents);
    }
}

TEST(MeshMemory, NewDataMakesAReleasedMeshWholeAgain) {
    auto m = TwoPartCube(false);
    ASSERT_TRUE(m->ReleaseCpuCopy());
    const auto version = m->Version();
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(m->CpuCopyReleased());
    EXPECT_TRUE(m->SetTriangles({0, 2, 1}, 0));
    EXPECT_EQ(m->VertexCount(), 3);
    EXPECT_EQ(m->IndexCount(0), 3u);
    EXPECT_EQ(m->IndexCount(1), 0u);  // the old second part is gone with the old data
    EXPECT_GT(m->Version(), version);  // uploaded again
    m->Clear();
    EXPECT_EQ(m->VertexCount(), 0);
}

// Headless runs draw through the null backend: nothing is ever freed there.
TEST(MeshMemory, TheNullBackendKeepsEveryCopy) {
    World world;
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>()));
    auto& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    auto& o = GameObject::Create("Scenery");
    o.GetTransform().SetPosition({0, 0, 6});
    auto mesh = TwoPartCube(false);
    o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterials({Material::Create(ShaderKind::Unlit, Color::red, "A"),
                                                       Material::Create(ShaderKind::Unlit, Color::red, "B")});
    render.RenderFrame();
    render.RenderFrame();
    EXPECT_FALSE(mesh->CpuCopyReleased());
    EXPECT_EQ(render.Stats().triangles, 12);
}

// On a real context the copy goes after the first upload and the object is
// drawn the same in every later frame, both parts of it.
TEST(MeshMemory, AReleasedMeshIsStillDrawnFrameAfterFrame) {
    Window::Settings ws;
    ws.width = ws.height = 48;
    ws.hidden = true;
    ws.vsync = false;
    ws.resizable = false;
    auto window = Window::Create(ws);
    if (!window) GTEST_SKIP() << "no OpenGL context here";
    Time::Reset();
    RenderSettings::Reset();
    {
        World world;
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        ASSERT_TRUE(backend);
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        auto& cam = GameObject::Create("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        struct Drawn {
            std::shared_ptr<Mesh> mesh;
            bool releasedAfter;
        };
        std::array<Drawn, 2> objects{Drawn{TwoPartCube(false), true}, Drawn{TwoPartCube(true), false}};
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto& o = GameObject::Create("Box " + std::to_string(i));
            o.GetTransform().SetPosition({i == 0 ? -1.6f : 1.6f, 0, 8});
            o.AddComponent<MeshFilter>().SetSharedMesh(objects[i].mesh);
            o.AddComponent<MeshRenderer>().SetSharedMaterials(
                {Material::Create(ShaderKind::Unlit, Color::red, "Sides"), Material::Create(ShaderKind::Unlit, Color::red, "Ends")});
        }
        int firstTriangles = -1;
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            render.RenderFrame();
            std::vector<std::uint8_t> px;
            int w = 0, h = 0;
            ASSERT_TRUE(render.Backend().ReadPixels(px, w, h));
            int red = 0;
            for (std::size_t p = 0; p + 3 < px.size(); p += 4) red += px[p] > 150 && px[p + 1] < 80 && px[p + 2] < 80;
            EXPECT_GT(red, w * h / 20) << "the boxes are on screen";
            for (const Drawn& d : objects) EXPECT_EQ(d.mesh->CpuCopyReleased(), d.releasedAfter);
            if (frame == 0) firstTriangles = render.Stats().triangles;
            else EXPECT_EQ(render.Stats().triangles, firstTriangles) << "every part of both boxes is still drawn";
        }
        EXPECT_EQ(firstTriangles, 24);
    }
    RenderSettings::Reset();
}
