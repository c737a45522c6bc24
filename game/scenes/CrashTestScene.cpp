/*
 * Builds a crash yard in code and fills it with the available cars. Register supplies the camera
 * and car templates and the callback that runs Build; Build lays out light, ground and obstacles,
 * then sets the player rig and the cars by a common start transform. When a frame count is given
 * in the options, a CrashDemo also takes the first car, drives it into the wall and holds the
 * camera on its nose.
 */
#include "game/scenes/CrashTestScene.h"

#include "game/level/SaveController.h"
#include "game/scenes/PlayerRig.h"
#include "game/scenes/TrackBuilder.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/ICarControl.h"
#include "vehicle/Settings.h"
#include "vehicle/TemplateLibrary.h"
#include "vehicle/camera/CameraController.h"
#include "vehicle/camera/CameraTemplates.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/RespawnPointSource.h"
#include "vehicle/ground/GroundDetection.h"

namespace Game {

using platform::Color;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Full throttle straight ahead until the car stops against something.
class StraightDriver : public platform::Behaviour, public Velk::ICarControl {
public:
    // Swaps full throttle for full brake, so the two are never pressed together.
    bool braking = false;
    float Acceleration() const override { return braking ? 0.0f : 1.0f; }
    float BrakeReverse() const override { return braking ? 1.0f : 0.0f; }
    float Horizontal() const override { return 0.0f; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return false; }
    bool Boost() const override { return false; }
};

// The scripted crash: drives the car into the wall and frames its nose.
class CrashDemo : public platform::Behaviour {
public:
    // Assigned by Build only after the component has been added, and the car may be destroyed
    // later, so each use checks it first.
    platform::Ref<Velk::CarController> car;

    // The rig's own camera controllers are switched off, inactive ones included, because they
    // would compete with LateUpdate for the camera's position. Without a rig the list is empty and
    // nothing happens.
    void Start() override {
        driver_ = &GetGameObject().AddComponent<StraightDriver>();
        for (auto* c : GameObject::Find("Camera rig")
                           ? GameObject::Find("Camera rig")->GetComponentsInChildren<Velk::CameraController>(true)
                           : std::vector<Velk::CameraController*>{})
            c->SetEnabled(false);
    }

    void Update() override {
        auto* c = car.Get();
        if (!c) return;
        // Set again each frame, so a control assigned by other code does not stay in charge.
        c->CarControl = driver_.Get();
        // Both conditions are needed: speed alone would brake the car while it still stands at the
        // start, and position alone would brake it before the impact. Once set, braking stays on.
        if (driver_ && c->GetTransform().Position().z > CrashTestScene::WallZ - 8.0f && c->CurrentSpeed() < 1.0f)
            driver_->braking = true;
    }

    // Runs after the frame's Update calls, so the camera follows the pose they leave. For a level
    // car at the origin facing +z, the target is (0, 0.7, 1.2) and the camera stands at (3, 1.8,
    // 5.4), looking back at the nose from ahead and to the right.
    void LateUpdate() override {
        auto* c = car.Get();
        GameObject* cam = GameObject::FindWithTag("MainCamera");
        if (!c || !cam) return;
        const auto& t = c->GetTransform();
        const Vector3 at = t.Position() + Vector3::up * 0.7f + t.Forward() * 1.2f;
        const Vector3 from = at + t.Forward() * 4.2f + t.Right() * 3.0f + Vector3::up * 1.1f;
        cam->GetTransform().SetPosition(from);
        cam->GetTransform().LookAt(at);
    }

private:
    platform::Ref<StraightDriver> driver_;
};

void Lighting() {
    using platform::RenderSettings;
    // Clears what an earlier scene may have left in these global settings before the yard sets its
    // own.
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.40f, 0.42f, 0.48f, 1};
    RenderSettings::shadowDistance = 80.0f;
    auto& sun = GameObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));
    auto& light = sun.AddComponent<platform::Light>();
    light.type = platform::LightType::Directional;
    light.color = {1.0f, 0.96f, 0.9f, 1};
    light.intensity = 1.15f;
    light.shadows = platform::LightShadows::Soft;
}

// The base is the foot of the pole, while mesh and collider are centred on the object; a 6 m pole
// standing at y = 0 therefore has its object at y = 3.
void Pole(const Vector3& base, float height, float radius, const std::shared_ptr<platform::Material>& paint) {
    auto& pole = GameObject::Create("Pole");
    pole.GetTransform().SetPosition(base + Vector3{0, height * 0.5f, 0});
    pole.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCylinder(radius, height, 20));
    pole.AddComponent<platform::MeshRenderer>().SetSharedMaterial(paint);
    auto& capsule = pole.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
}

void Yard(TrackBuilder& b) {
    auto asphalt = TrackBuilder::Paint({0.24f, 0.24f, 0.25f, 1}, "Yard asphalt", 0.1f);
    auto concrete = TrackBuilder::Paint({0.63f, 0.62f, 0.58f, 1}, "Concrete");
    auto stripe = TrackBuilder::Paint({0.95f, 0.78f, 0.1f, 1}, "Stripe", 0.3f);
    auto steel = TrackBuilder::Paint({0.15f, 0.35f, 0.55f, 1}, "Container", 0.35f);
    auto crate = TrackBuilder::Paint({0.72f, 0.52f, 0.28f, 1}, "Box");
    auto ramp = TrackBuilder::Paint({0.5f, 0.48f, 0.45f, 1}, "Ramp");
    auto pole = TrackBuilder::Paint({0.85f, 0.85f, 0.82f, 1}, "Pole", 0.5f);

    // The slab is 0.5 thick and centred at -0.25, which puts its top at y = 0, the height the
    // other pieces are placed from.
    b.Slab("Yard", {0, -0.25f, 40}, {160, 0.5f, 220}, asphalt);
    // Dashes 3 m long every 6 m leave 3 m gaps. Their tops stand 9 mm above the asphalt, since
    // surfaces at the same height would flicker.
    for (float z = 4; z < CrashTestScene::WallZ - 2; z += 6.0f) b.Marking("Lane line", {0, 0.004f, z}, {0.15f, 0.01f, 3}, stripe);

    // The wall: concrete blocks, the one to aim at striped.
    b.Slab("Wall", {0, 1.25f, CrashTestScene::WallZ + 0.75f}, {14, 2.5f, 1.5f}, concrete);
    // The wall is 1.5 deep and centred 0.75 behind WallZ, so its front face lies exactly at WallZ;
    // the stripe covers the 1 cm in front of it.
    b.Marking("Wall stripe", {0, 1.2f, CrashTestScene::WallZ - 0.005f}, {4, 0.3f, 0.01f}, stripe);
    // A second wall at an angle, for glancing hits.
    b.Slab("Angled wall", {-22, 1.25f, 30}, {1.5f, 2.5f, 30}, concrete, Quaternion::Euler(0, 25, 0));

    Pole({14, 0, 30}, 6.0f, 0.18f, pole);
    // A 20 ft container, heavy enough to stop a car dead.
    b.Crate("Container", {-14, 1.3f, 45}, {2.44f, 2.59f, 6.06f}, 2300.0f, steel);
    // A ramp to jump, with room to land.
    b.Prism("Ramp", {28, 0, 10}, 5, {{0, 0}, {12, 1.8f}, {12, 0}}, ramp);
    // A row of boxes to plough through.
    for (int i = 0; i < 8; ++i) b.Crate("Box", {-30.0f + i * 1.3f, 0.5f, 70}, {1, 1, 1}, 30.0f, crate);
}

// Spawns one car for each listed vehicle that has a template and returns the first, which stands
// at the start. The result is null when no template is found, and Build checks for that.
platform::Ref<Velk::CarController> Cars(const platform::Transform& start) {
    platform::Ref<Velk::CarController> first;
    int parked = 0;
    for (const auto& name : Velk::B::GameSettings().AvailableVehicles) {
        const platform::Template* templ = Velk::TemplateLibrary::Find(name);
        if (!templ) {
            platform::Log::WarningFormat("CrashTest: no car template \"{0}\"", name);
            continue;
        }
        // Cars are placed 0.3 above the start, so they settle onto the ground instead of beginning
        // inside it.
        Vector3 at = start.Position() + Vector3{0, 0.3f, 0};
        // Later cars stand in a row to the side and behind: the second is offset by x = -10, the
        // third by -14, both by z = -6. Only spawned cars are counted, so a missing template
        // leaves no gap.
        if (parked > 0) at += Vector3{-6.0f - 4.0f * static_cast<float>(parked), 0, -6.0f};
        auto& car = platform::Instantiate(*templ, at, start.Rotation());
        if (!first) first = car.GetComponent<Velk::CarController>();
        ++parked;
    }
    return first;
}

}  // namespace

void CrashTestScene::Build() {
    Lighting();
    Game::SaveController::SetIsKeyboardHelperAccepted(true);
    platform::Instantiate(Velk::GroundDetection::ContentTemplate());
    GameObject& root = GameObject::Create("Yard");
    TrackBuilder b(&root.GetTransform());
    Yard(b);
    // Repairs put the car back at its start.
    GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();

    auto& start = GameObject::Create("Start");
    start.GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::identity);
    PlayerRig::Build(start.GetTransform());
    auto car = Cars(start.GetTransform());
    // A frame count of 0 also starts the demo; a negative one leaves the car without the scripted
    // driver.
    if (platform::Application::Options().frames >= 0 && car)
        GameObject::Create("Crash demo").AddComponent<CrashDemo>().car = car;
}

void CrashTestScene::Register(platform::World& world) {
    // Templates must be registered before the scene is built, because Cars looks them up by name
    // and skips, with a warning, those it cannot find.
    Velk::RegisterCameraTemplates();
    Velk::CarTemplates::RegisterAll();
    world.RegisterScene({SceneName, nullptr, [](platform::Scene, const std::shared_ptr<void>&) { Build(); }});
}

}  // namespace Game
