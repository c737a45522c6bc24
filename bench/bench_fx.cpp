// CPU cost per frame of the car sound, lamps and effects: six cars driving
// and sliding on a plane (all wheels smoking, skid marks, exhaust, engine
// loops, tyre sounds, indicators blinking), timed with the effects on and
// with them switched off.   bench_fx [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/SaveController.h"
#include "game/tools/TestDriver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Effects.h"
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

double Run(bool effects, int frames) {
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    auto backend = AudioSystem::CreateLoopbackBackend(48000);
    const bool loopback = backend != nullptr;
    auto& audio = world.AddSystem(std::make_unique<AudioSystem>(loopback ? std::move(backend) : AudioSystem::CreateNullBackend()));
    auto& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
    std::vector<Game::TestDriver*> drivers;
    std::vector<Velk::CarController*> cars;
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
    double total = 0;
    std::vector<float> mix(2 * 800);
    for (int f = 0; f < frames; ++f) {
        // Full throttle, then a hand-brake slide with the wheel turned.
        for (auto* d : drivers) {
            d->handBrake = (f / 120) % 2 == 1;
            d->steer = d->handBrake ? 1.0f : 0.0f;
        }
        const auto start = std::chrono::steady_clock::now();
        world.Tick(1.0f / 60.0f);
        if (loopback) AudioSystem::RenderLoopback(audio.Backend(), mix.data(), 800);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

}  // namespace

int main(int argc, char** argv) {
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    Preferences::UseInMemory();
    Game::SaveController::SetIsKeyboardHelperAccepted(true);
    Log::SetMinimumLevel(LogLevel::Warning);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1200;
    // Clips are made once per process; the first run pays for them.
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& type : Velk::CarDescription::CarTypes()) Velk::SoundBank::ForCar(type);
    const double makeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("sound clips: %d made in %.0f ms\n", Velk::SoundBank::ClipsMade(), makeMs);
    const double off = Run(false, frames), on = Run(true, frames);
    std::printf("6 cars, %d frames at 60 Hz: %.3f ms/frame with effects off, %.3f ms/frame on: effects cost %.3f ms/frame\n",
                frames, off, on, on - off);
    return 0;
}
