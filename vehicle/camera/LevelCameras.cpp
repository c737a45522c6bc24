#include "vehicle/camera/LevelCameras.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"
#include "vehicle/camera/CameraController.h"
#include "vehicle/camera/SceneCameras.h"

namespace Game {

using platform::JsonFieldReader;
using platform::JsonValue;

std::optional<std::vector<LevelCamera>> LevelCameras::FromJson(const JsonValue& level, const std::string& source,
                                                               std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    std::vector<LevelCamera> out;
    if (const JsonValue* list = level.IsObject() ? r.Array(level, "cameras", false) : nullptr) {
        for (std::size_t i = 0; i < list->AsArray().size(); ++i) {
            const JsonValue& e = list->AsArray()[i];
            const std::string p = JsonFieldReader::Index("cameras", i);
            if (!e.IsObject()) {
                r.Fail(p, "must be an object");
                continue;
            }
            LevelCamera c;
            r.Vector(e, JsonFieldReader::Join(p, "trigger"), c.trigger, true);
            r.Vector(e, JsonFieldReader::Join(p, "size"), c.size, false);
            r.Vector(e, JsonFieldReader::Join(p, "position"), c.position, true);
            r.Float(e, JsonFieldReader::Join(p, "hold"), c.hold, false, 0.0f, 60.0f);
            r.Float(e, JsonFieldReader::Join(p, "fov"), c.fov, false, 10.0f, 120.0f);
            if (!(c.size.x > 0.0f && c.size.y > 0.0f && c.size.z > 0.0f))
                r.Fail(JsonFieldReader::Join(p, "size"), "every side must be above 0");
            out.push_back(c);
        }
    }
    if (errors) *errors = r.Errors();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return out;
}

int LevelCameras::Build(std::string_view scene, std::function<void()> onTakeOver) {
    auto json = platform::DataAssets::LoadJson("levels/" + std::string(scene));
    if (!json) return 0;
    auto cameras = FromJson(*json, std::string(scene) + ".json");
    if (!cameras || cameras->empty()) return 0;
    auto* chase = platform::FindObjectOfType<Velk::CameraController>(true);
    platform::Camera* main = chase && chase->MainCamera ? chase->MainCamera.Get() : platform::Camera::Main();
    if (!main) {
        platform::Log::WarningFormat("[LevelCameras] {0}: no main camera for the cinematic cameras", scene);
        return 0;
    }
    int built = 0;
    for (const LevelCamera& c : *cameras) {
        auto& cinematic = main->GetGameObject().AddComponent<CinematicCamera>();
        cinematic.mainCamera = main;
        cinematic.position = c.position;
        cinematic.fov = c.fov;
        cinematic.SetEnabled(false);

        auto& zone = platform::GameObject::Create(platform::Format("Camera switch {0}", ++built));
        zone.GetTransform().SetPosition(c.trigger);
        // Out of the wheels' and the chase camera's rays.
        if (const int layer = platform::Layers::NameToLayer("Ignore Raycast"); layer >= 0) zone.SetLayer(layer);
        auto& box = zone.AddComponent<platform::BoxCollider>();
        box.SetSize(c.size);
        box.SetIsTrigger(true);
        auto& switcher = zone.AddComponent<CameraSwitcher>();
        switcher.chaseCamera = chase;
        switcher.cinematicCamera = &cinematic;
        switcher.holdSeconds = c.hold;
        switcher.onTakeOver = onTakeOver;
    }
    return built;
}

}  // namespace Game
