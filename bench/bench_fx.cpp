// CPU cost per frame of the car sound, lamps and effects: six cars driving
// and sliding on a plane (all wheels smoking, skid marks, exhaust, engine
// loops, tyre sounds, indicators blinking), timed with the effects on and
// with them switched off. Then, where a GL context can be made (a hidden
// window), what drawing the effects costs: building their particle and
// ribbon meshes, and whole frames with and without them.
//   bench_fx [frames]
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/SaveController.h"
#include "game/tools/TestDriver.h"
#include "bench/HiddenWindow.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/cars/CarDescription.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/fx/CarLighting.h"
#include "vehicle/fx/CarSFX.h"
#include "vehicle/fx/CarVFX.h"
#include "vehicle/fx/SoundBank.h"

using namespace platform;

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every car on a plane with a driver the bench steers.
struct Cars {
    std::vector<Game::TestDriver*> drivers;
    std::vector<Velk::CarController*> cars;

    explicit Cars(bool effects) {
        auto& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
        float x = -15;
        for (const auto& type : Velk::CarDescription::CarTypes()) {
            auto t = Velk::CarTemplates::Make(type);
            if (!t) continue;
            auto& root = Instantiate(*t, Vector3{x, 0.2f, 0}, Quaternion::identity);
            x += 6;
            auto* car = root.GetComponent<Velk::CarController>();
            auto& d = root.AddComponent<Game::TestDriver>();
            car->CarControl = &d;
            d.throttle = 1;
            cars.push_back(car);
            drivers.push_back(&d);
            if (auto* l = root.GetComponent<Velk::CarLighting>()) l->TurnsEnable(Velk::CarLighting::TurnsStates::Alarm);
            if (!effects) {
                for (auto* c : root.GetComponentsInChildren<Velk::CarSFX>(true)) c->SetEnabled(false);
                for (auto* c : root.GetComponentsInChildren<Velk::CarVFX>(true)) c->SetEnabled(false);
                for (auto* c : root.GetComponentsInChildren<Velk::CarLighting>(true)) c->SetEnabled(false);
            }
        }
    }
    // Full throttle, then a hand-brake slide with the wheel turned.
    void Steer(int frame) {
        for (auto* d : drivers) {
            d->handBrake = (frame / 120) % 2 == 1;
            d->steer = d->handBrake ? 1.0f : 0.0f;
        }
    }
};

// Particle systems and skid marks that have something to draw.
std::vector<Renderer*> EffectRenderers() {
    std::vector<Renderer*> out;
    for (auto* r : Renderer::All())
        if ((dynamic_cast<ParticleSystem*>(r) || dynamic_cast<TrailRenderer*>(r)) && r->IsActiveAndEnabled() && r->HasGeometry())
            out.push_back(r);
    return out;
}

double Run(bool effects, int frames) {
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    auto backend = AudioSystem::CreateLoopbackBackend(48000);
    const bool loopback = backend != nullptr;
    auto& audio = world.AddSystem(std::make_unique<AudioSystem>(loopback ? std::move(backend) : AudioSystem::CreateNullBackend()));
    Cars scene(effects);
    double total = 0;
    std::vector<float> mix(2 * 800);
    for (int f = 0; f < frames; ++f) {
        scene.Steer(f);
        const auto start = std::chrono::steady_clock::now();
        world.Tick(1.0f / 60.0f);
        if (loopback) AudioSystem::RenderLoopback(audio.Backend(), mix.data(), 800);
        total += Ms(start);
    }
    if (effects) {
        int particles = 0, trails = 0, playing = 0;
        for (auto* r : Renderer::All()) {
            if (auto* ps = dynamic_cast<ParticleSystem*>(r)) particles += ps->ParticleCount();
            if (auto* t = dynamic_cast<TrailRenderer*>(r); t && t->PositionCount() > 1) ++trails;
        }
        for (auto* s : AudioSource::All()) playing += s->IsPlaying();
        std::printf("at the end: %d particles alive, %d skid marks drawn, %d sources playing\n", particles, trails, playing);
    }
    return total / frames;
}

// The same slide drawn in a hidden 1280x720 window: each measured frame
// builds the effects' meshes once on their own (timed), then renders the
// frame with them and again with them hidden (glFinish included).
bool RunRendered(int frames) {
    auto window = HiddenBenchWindow();
    if (!window) return false;
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    world.AddSystem(std::make_unique<AudioSystem>(AudioSystem::CreateNullBackend()));
    auto backend = RenderSystem::CreateGLBackend(window->Handle());
    if (!backend) return false;
    // Not a world system: the bench decides when a frame is drawn.
    RenderSystem render(std::move(backend));
    Cars scene(true);
    auto& camObject = GameObject::Create("Camera");
    camObject.SetTag("MainCamera");
    auto& cam = camObject.AddComponent<Camera>();
    auto& sun = GameObject::Create("Sun").AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));
    const int warmUp = 240;  // a slide under way: smoke, dust and marks on the ground
    std::vector<double> build, with, without, submitWith, submitWithout;
    int particles = 0, systems = 0, trails = 0, callsWith = 0, callsWithout = 0;
    for (int f = 0; f < warmUp + frames; ++f) {
        scene.Steer(f);
        world.Tick(1.0f / 60.0f);
        // The camera follows the middle of the pack from behind and above.
        Vector3 mid = Vector3::zero;
        for (auto* c : scene.cars) mid += c->GetTransform().Position();
        mid = mid / static_cast<float>(std::max<std::size_t>(1, scene.cars.size()));
        cam.GetTransform().SetPosition(mid + Vector3{0, 9, -22});
        cam.GetTransform().SetRotation(Quaternion::LookRotation((mid - cam.GetTransform().Position()).Normalized(), Vector3::up));
        if (f < warmUp) {
            if (f % 20 == 0) render.RenderFrame();  // the first uploads happen before measuring
            continue;
        }
        const std::vector<Renderer*> effects = EffectRenderers();
        DrawList scratch;
        auto t0 = std::chrono::steady_clock::now();
        for (auto* r : effects) {
            scratch.items.clear();
            r->CollectDraws(cam, scratch);
        }
        build.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        render.RenderFrame();
        submitWith.push_back(Ms(t0));
        glFinish();
        with.push_back(Ms(t0));
        callsWith = render.Stats().drawCalls;
        for (auto* r : effects) r->SetEnabled(false);
        t0 = std::chrono::steady_clock::now();
        render.RenderFrame();
        submitWithout.push_back(Ms(t0));
        glFinish();
        without.push_back(Ms(t0));
        callsWithout = render.Stats().drawCalls;
        for (auto* r : effects) r->SetEnabled(true);
        if (f == warmUp + frames - 1) {
            for (auto* r : effects) {
                if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
                    ++systems;
                    particles += ps->ParticleCount();
                } else {
                    ++trails;
                }
            }
        }
    }
    const double b = Median(build), w = Median(with), wo = Median(without);
    const double sw = Median(submitWith), swo = Median(submitWithout);
    std::printf("drawn (1280x720, %d frames, medians): %d particle systems with %d particles and %d skid marks; "
                "building their meshes %.3f ms/frame\n",
                frames, systems, particles, trails, b);
    // On a software rasteriser the frame call already waits for the pixels,
    // so the two figures only part on a GPU.
    std::printf("drawn: a frame takes %.2f ms with them (%d draw calls), %.2f ms without (%d): the effects cost %.2f ms/frame "
                "(%.2f ms of it before glFinish)\n",
                w, callsWith, wo, callsWithout, w - wo, sw - swo);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    Preferences::UseInMemory();
    Game::SaveController::SetIsKeyboardHelperAccepted(true);
    Log::SetMinimumLevel(LogLevel::Warning);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1200;
    // Clips' samples are made when first played; make every car's here so
    // no run pays for them.
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& type : Velk::CarDescription::CarTypes()) {
        auto set = Velk::SoundBank::ForCar(type);
        for (const auto& loop : set->EngineLoops) loop->Samples();
        for (const auto& clip : {set->Start, set->Stop, set->Turbo, set->BlowOff, set->Boost, set->Wind, set->LowKnock,
                                 set->MediumKnock, set->HighKnock, set->DefaultCollision, set->DefaultFriction,
                                 set->EasyShards, set->MediumShards, set->HardShards})
            if (clip) clip->Samples();
        for (const auto& g : set->Grounds)
            for (const auto& clip : {g.Idle, g.Slip})
                if (clip) clip->Samples();
    }
    std::printf("sound clips: %d made in %.0f ms\n", Velk::SoundBank::ClipsMade(), Ms(t0));
    const double off = Run(false, frames), on = Run(true, frames);
    std::printf("6 cars, %d frames at 60 Hz: %.3f ms/frame with effects off, %.3f ms/frame on: effects cost %.3f ms/frame\n",
                frames, off, on, on - off);
    if (!RunRendered(std::min(frames, 300))) std::printf("drawn: skipped, no GL context here\n");
    return 0;
}
