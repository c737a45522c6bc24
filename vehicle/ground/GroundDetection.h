#pragma once
// The scene's surfaces: maps surface types to configs and caches which object
// is which surface.
#include <unordered_map>
#include <vector>

#include "platform/scene/Template.h"
#include "platform/storage/Json.h"
#include "vehicle/Singleton.h"
#include "vehicle/ground/IGroundEntity.h"

namespace platform {
class GameObject;
}

namespace Velk {

class GroundDetection : public Singleton<GroundDetection> {
public:
    GroundType DefaultGroundType = GroundType::Asphalt;
    std::vector<GroundConfig> Configs;

    // Creates the scene's GroundDetection from the settings' template when there is none.
    static GroundConfigPtr GetDefaultGroundConfig();
    // The config of `type`, or the default surface's when that type has none.
    static GroundConfigPtr GetGroundConfig(GroundType type);
    // The object's ground entity, looked up once per object (misses cached too).
    static IGroundEntity* GetGroundEntity(platform::GameObject* object);

    GroundConfigPtr DefaultGroundConfig() const { return defaultConfig_; }
    GroundConfigPtr FindConfig(GroundType type) const;

    // Reads {"DefaultGroundType": "...", "Configs": [...]} (content/grounds.json).
    // Errors name `source` and the field; bad entries are skipped.
    static bool ReadConfigs(const platform::JsonValue& json, const std::string& source, GroundType& defaultType,
                            std::vector<GroundConfig>& configs);
    // The surfaces shipped with the game, from content/grounds.json.
    static bool LoadContent(GroundType& defaultType, std::vector<GroundConfig>& configs);
    // An object carrying a GroundDetection with the shipped surfaces.
    static platform::Template ContentTemplate();

protected:
    void AwakeSingleton() override;

private:
    std::unordered_map<GroundType, GroundConfigPtr> configsDict_;
    GroundConfigPtr defaultConfig_;
    struct CachedEntity {
        platform::Ref<platform::GameObject> object;
        platform::Ref<IGroundEntity> entity;
    };
    std::unordered_map<const platform::GameObject*, CachedEntity> groundsDictionary_;
};

class ObjectGroundEntity : public IGroundEntity {
public:
    Velk::GroundType GroundType = Velk::GroundType::Default;
    GroundConfigPtr GetGroundConfig(platform::Vector3 position) override;
};

}  // namespace Velk
