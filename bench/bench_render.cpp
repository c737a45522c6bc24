// CPU time per frame of the GL renderer (software GL here): 500 meshes,
// 16 point lights and the sun's shadow map; draw calls with and without
// material batching.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {
void RenderScene(benchmark::State& state, int materialCount) {
    Window::Settings ws;
    ws.width = 640;
    ws.height = 360;
    ws.hidden = true;
    ws.vsync = false;
    auto window = Window::Create(ws);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    World world;
    auto backend = RenderSystem::CreateGLBackend(window->Handle());
    if (!backend) {
        state.SkipWithError("GL renderer cannot start");
        return;
    }
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    auto& cam = GameObject::Create("Camera");
    cam.GetTransform().SetPosition({0, 12, -30});
    cam.GetTransform().LookAt(Vector3::zero);
    cam.AddComponent<Camera>();
    auto& sun = GameObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50, 30, 0));
    auto& sl = sun.AddComponent<Light>();
    sl.type = LightType::Directional;
    sl.shadows = LightShadows::Hard;
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < materialCount; ++i)
        mats.push_back(Material::Create(ShaderKind::Lit, Color::HSVToRGB(i / static_cast<float>(materialCount), 0.6f, 0.9f)));
    auto cube = Mesh::CreateCube(), sphere = Mesh::CreateSphere(0.5f, 16, 12);
    for (int i = 0; i < 500; ++i) {
        auto& o = GameObject::Create("Mesh");
        o.GetTransform().SetPosition({(i % 25 - 12) * 1.6f, 0.5f + (i / 250), (i / 25 % 10 - 5) * 1.6f});
        o.AddComponent<MeshFilter>().SetSharedMesh(i % 2 ? cube : sphere);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(mats[i % materialCount]);
    }
    for (int i = 0; i < 16; ++i) {
        auto& l = GameObject::Create("Lamp");
        l.GetTransform().SetPosition({(i % 4 - 1.5f) * 8, 2, (i / 4 - 1.5f) * 8});
        auto& pl = l.AddComponent<Light>();
        pl.range = 8;
        pl.color = Color::HSVToRGB(i / 16.0f, 0.5f, 1);
    }
    for (auto _ : state) {
        render.RenderFrame();
        glFinish();
    }
    state.counters["draw_calls"] = render.Stats().drawCalls;
    state.counters["shadow_draw_calls"] = render.Stats().shadowDrawCalls;
    state.counters["batched_items"] = render.Stats().batchedItems;
    state.counters["lights"] = render.Stats().lights;
}
}  // namespace

// Few materials: meshes sharing mesh and material merge into instanced calls.
static void BM_Frame500Meshes16Lights_Batched(benchmark::State& s) { RenderScene(s, 8); }
// Every renderer its own material: one call per mesh.
static void BM_Frame500Meshes16Lights_Unbatched(benchmark::State& s) { RenderScene(s, 500); }
BENCHMARK(BM_Frame500Meshes16Lights_Batched)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500Meshes16Lights_Unbatched)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
