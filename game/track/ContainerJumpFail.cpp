#include "game/track/ContainerJumpFail.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"
#include "progress/SaveController.h"
#include "vehicle/VehicleController.h"

namespace Game {

using platform::JsonFieldReader;

bool ContainerJumpFailTrigger::IsPlayersCar(const platform::Collider& collider) {
    auto* vehicle = collider.GetComponentInParent<Velk::VehicleController>();
    return vehicle && !vehicle->CompareTag("Bot");
}

void ContainerJumpFailTrigger::OnTriggerEnter(platform::Collider& other) {
    if (!IsPlayersCar(other) || SaveController::IsFailedOnContainerJump()) return;
    platform::Log::Info("[ContainerJumpFailTrigger] the player's car fell short of the container jump");
    SaveController::SetIsFailedOnContainerJump(true);
}

std::optional<ContainerJumpZone> ContainerJumpFail::FromJson(const platform::JsonValue& level, const std::string& source,
                                                             bool* ok, std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    std::optional<ContainerJumpZone> zone;
    if (const platform::JsonValue* e = level.IsObject() ? r.Object(level, "containerJumpFail", false) : nullptr) {
        ContainerJumpZone z;
        r.Vector(*e, JsonFieldReader::Join("containerJumpFail", "trigger"), z.trigger, true);
        r.Vector(*e, JsonFieldReader::Join("containerJumpFail", "size"), z.size, true);
        if (!(z.size.x > 0.0f && z.size.y > 0.0f && z.size.z > 0.0f))
            r.Fail(JsonFieldReader::Join("containerJumpFail", "size"), "every side must be above 0");
        zone = z;
    }
    if (errors) *errors = r.Errors();
    if (ok) *ok = r.Ok();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return zone;
}

bool ContainerJumpFail::Build(std::string_view scene) {
    const std::string name = "levels/" + std::string(scene);
    if (scene.empty() || !platform::DataAssets::Exists(name)) return false;
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return false;
    auto zone = FromJson(*json, std::string(scene) + ".json");
    if (!zone) return false;
    auto& o = platform::GameObject::Create("Container jump fail zone");
    o.GetTransform().SetPosition(zone->trigger);
    // Out of the wheels' and the chase camera's rays.
    if (const int layer = platform::Layers::NameToLayer("Ignore Raycast"); layer >= 0) o.SetLayer(layer);
    auto& box = o.AddComponent<platform::BoxCollider>();
    box.SetSize(zone->size);
    box.SetIsTrigger(true);
    o.AddComponent<ContainerJumpFailTrigger>();
    return true;
}

}  // namespace Game
