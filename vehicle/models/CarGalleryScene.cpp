#include "vehicle/models/CarGalleryScene.h"

#include <cstdlib>

#include "platform/core/Log.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/models/CarModelBuilder.h"

namespace Velk {

using namespace platform;

void BuildCarGallery() {
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.36f, 0.39f, 0.46f, 1};
    RenderSettings::shadowDistance = 45.0f;

    auto& camObj = GameObject::Create("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.GetTransform().SetPosition({-1.0f, 6.5f, -15.5f});
    camObj.GetTransform().LookAt(Vector3{-1.0f, 0.6f, 0.0f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 42.0f;
    // CRUMPLE_GALLERY_CAR=<name>: the camera close to that car's front corner, at eye height.
    const char* closeUp = std::getenv("CRUMPLE_GALLERY_CAR");

    auto& sunObj = GameObject::Create("Sun");
    sunObj.GetTransform().SetRotation(Quaternion::Euler(48.0f, 30.0f, 0.0f));
    auto& sun = sunObj.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.color = {1.0f, 0.95f, 0.86f, 1};
    sun.intensity = 1.3f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.8f;

    auto& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreatePlane(80, 80, 2, 2));
    auto groundMat = Material::Create(ShaderKind::Lit, {0.46f, 0.47f, 0.45f, 1}, "Gallery-Ground");
    groundMat->smoothness = 0.1f;
    ground.AddComponent<MeshRenderer>().SetSharedMaterial(groundMat);

    // Two rows of three, each car turned to show its front three-quarter.
    const auto& names = CarBodyPlan::PresetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const float x = (static_cast<float>(i % 3) - 1.0f) * 5.2f;
        const float z = i < 3 ? -2.6f : 3.4f;
        auto& car = GameObject::Create(names[i]);
        car.GetTransform().SetPosition({x, 0, z});
        car.GetTransform().SetRotation(Quaternion::Euler(0, 215.0f, 0));
        CarModelBuilder::Build(*CarBodyPlan::Preset(names[i]), car);
        if (closeUp && names[i] == closeUp) {
            const Vector3 at{x, 0.7f, z};
            camObj.GetTransform().SetPosition(at + car.GetTransform().TransformDirection({2.6f, 0.9f, 4.2f}));
            camObj.GetTransform().LookAt(at);
        }
    }
    if (closeUp && !CarBodyPlan::Preset(closeUp))
        Log::WarningFormat("[CarGallery] No car called {0}; the camera shows them all", closeUp);
}

void RegisterCarGalleryScene(World& world) {
    // The callback captures nothing and ignores its arguments, so the scene can be built without
    // any outside state.
    world.RegisterScene({"CarGallery", nullptr, [](Scene, const std::shared_ptr<void>&) { BuildCarGallery(); }});
}

}  // namespace Velk
