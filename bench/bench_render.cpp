// CPU time per frame of the GL renderer (software GL here): 500 meshes,
// 16 point lights and the sun's shadow map; draw calls with and without
// material batching. Then the effects' CPU work alone (null backend): particle
// simulation, billboard and ribbon building.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/app/Window.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {
// Draws the same scene with a chosen number of materials, so the two benchmarks differ only in how
// far the meshes can be batched. The window is declared before the world and so is destroyed after
// it, which keeps the GL context alive while the renderer cleans up.
void RenderScene(benchmark::State& state, int materialCount) {
    Window::Settings ws;
    ws.width = 640;
    ws.height = 360;
    ws.hidden = true;
    // With vsync on, frame times could follow the display's refresh rate instead of the work done.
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
    // 25 columns, 10 rows and two layers: mesh 0 sits at (-19.2, 0.5, -8), mesh 250 one unit above
    // it. With 8 materials an even i always takes the sphere and an even material, so there are
    // only 8 pairs of mesh and material to batch; with 500 no two meshes share a material.
    for (int i = 0; i < 500; ++i) {
        auto& o = GameObject::Create("Mesh");
        o.GetTransform().SetPosition({(i % 25 - 12) * 1.6f, 0.5f + (i / 250), (i / 25 % 10 - 5) * 1.6f});
        o.AddComponent<MeshFilter>().SetSharedMesh(i % 2 ? cube : sphere);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(mats[i % materialCount]);
    }
    // A 4 by 4 grid from -12 to 12, 8 apart, equal to the range, so the areas of neighbouring
    // lamps overlap. The whole-number division i / 4 picks the row.
    for (int i = 0; i < 16; ++i) {
        auto& l = GameObject::Create("Lamp");
        l.GetTransform().SetPosition({(i % 4 - 1.5f) * 8, 2, (i / 4 - 1.5f) * 8});
        auto& pl = l.AddComponent<Light>();
        pl.range = 8;
        pl.color = Color::HSVToRGB(i / 16.0f, 0.5f, 1);
    }
    for (auto _ : state) {
        render.RenderFrame();
        // GL may queue commands and return early; waiting here puts the drawing of a frame into
        // that frame's time.
        glFinish();
    }
    // Nothing in the scene moves, so the figures of the last frame stand for the whole run.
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
// A frame is slow enough that a short run would hold few samples; at least two seconds steadies
// the average.
BENCHMARK(BM_Frame500Meshes16Lights_Batched)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500Meshes16Lights_Unbatched)->Unit(benchmark::kMillisecond)->MinTime(2.0);

namespace {
// Fountains at a steady state: rate x lifetime particles each, with size and colour curves.
std::vector<ParticleSystem*> Fountains(int count, float rate) {
    std::vector<ParticleSystem*> out;
    for (int i = 0; i < count; ++i) {
        auto& o = GameObject::Create("Fountain");
        o.GetTransform().SetPosition({static_cast<float>(i % 8) * 3.0f - 10.0f, 0, static_cast<float>(i / 8) * 3.0f});
        o.GetTransform().SetRotation(Quaternion::Euler(-90, 0, 0));
        auto& ps = o.AddComponent<ParticleSystem>();
        // Each fountain has its own fixed seed: they differ from one another but repeat from run
        // to run.
        ps.SetRandomSeed(static_cast<std::uint32_t>(i + 1));
        ps.rateOverTime = rate;
        ps.startLifetime = 2.0f;
        ps.startSpeed = 5.0f;
        ps.gravityModifier = 1.0f;
        ps.simulationSpace = ParticleSimulationSpace::World;
        ps.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.3f);
        ps.colorOverLifetime = std::make_pair(Color::white, Color{1, 1, 1, 0});
        // 2.5 s is longer than the 2 s lifetime, so the first particles have already died and
        // births balance deaths. A rate of 250 then holds about 500 particles per fountain.
        ps.Simulate(2.5f);
        out.push_back(&ps);
    }
    return out;
}
Camera& LookingCamera() {
    auto& cam = GameObject::Create("Camera");
    cam.GetTransform().SetPosition({0, 6, -25});
    cam.GetTransform().LookAt(Vector3{0, 2, 5});
    return cam.AddComponent<Camera>();
}
}  // namespace

// Goal: 8 dust and smoke emitters of 500 particles (a crash on a phone) under
// 1 ms of one core per frame, simulation and billboards together.
static void BM_ParticlesSimulate(benchmark::State& state) {
    World world;
    auto ps = Fountains(static_cast<int>(state.range(0)), 250.0f);
    // Calls Simulate directly without ticking a world, so neither other systems nor billboard
    // building enter the time.
    for (auto _ : state)
        for (ParticleSystem* p : ps) p->Simulate(1.0f / 60.0f);
    long n = 0;
    for (ParticleSystem* p : ps) n += p->ParticleCount();
    state.counters["particles"] = static_cast<double>(n);
    // Multiplies the final count by the iterations, which is fair only because the fountains are
    // at a steady state; kIsRate then divides by the elapsed time.
    state.counters["particles_per_s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticlesSimulate)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

static void BM_ParticlesSimulateAndBillboard(benchmark::State& state) {
    World world;
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(RenderSystem::CreateNullBackend()));
    LookingCamera();
    auto ps = Fountains(static_cast<int>(state.range(0)), 250.0f);
    for (auto _ : state) {
        // The same simulation step as in BM_ParticlesSimulate, so the difference between the two
        // results is the cost of the rendering side.
        for (ParticleSystem* p : ps) p->Simulate(1.0f / 60.0f);
        render.RenderFrame();
    }
    state.counters["triangles"] = render.Stats().triangles;
}
BENCHMARK(BM_ParticlesSimulateAndBillboard)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// Goal: skid marks and light streaks of a full race (32 trails, 2 s each at
// 60 points a second) under 0.5 ms per frame.
static void BM_TrailsFollowAndRibbon(benchmark::State& state) {
    // Time is shared by the whole process, so each run starts it afresh instead of going on from
    // the previous benchmark's clock.
    Time::Reset();
    World world;
    world.AddSystem(std::make_unique<RenderSystem>(RenderSystem::CreateNullBackend()));
    LookingCamera();
    std::vector<Transform*> movers;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        auto& o = GameObject::Create("Streak");
        auto& t = o.AddComponent<TrailRenderer>();
        t.time = 2.0f;
        // A mover covers 2 rad/s * 8 = 16 m/s, about 0.27 per frame. That is well over this
        // distance, so every frame adds a point and a full trail holds about 120.
        t.minVertexDistance = 0.05f;
        movers.push_back(&o.GetTransform());
    }
    float clock = 0;
    auto step = [&] {
        clock += 1.0f / 60.0f;
        for (std::size_t i = 0; i < movers.size(); ++i) {
            // Each mover runs one radian ahead of the one before it, which spreads the trails
            // around the circle.
            float a = clock * 2.0f + static_cast<float>(i);
            movers[i]->SetPosition({std::cos(a) * 8.0f, 0.2f + 0.1f * static_cast<float>(i % 4), std::sin(a) * 8.0f + 5.0f});
        }
        world.Tick(1.0f / 60.0f);
    };
    // 150 steps are 2.5 s, more than the 2 s a point lives, so old points already drop off at the
    // tail when timing starts.
    for (int i = 0; i < 150; ++i) step();  // fill the trails
    for (auto _ : state) step();
    int points = 0;
    for (auto& o : movers) points += o->GetGameObject().GetComponent<TrailRenderer>()->PositionCount();
    state.counters["points"] = points;
}
BENCHMARK(BM_TrailsFollowAndRibbon)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
