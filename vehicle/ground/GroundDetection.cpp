#include "vehicle/ground/GroundDetection.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/storage/DataAssets.h"
#include "vehicle/Settings.h"
#include "vehicle/TemplateLibrary.h"

namespace Velk {

void GroundDetection::AwakeSingleton() {
    configsDict_.clear();
    for (const auto& c : Configs) {
        if (configsDict_.count(c.GroundType)) {
            platform::Log::Error("Has duplicate type configs");
            continue;
        }
        // The first config of a type wins. Each entry is a copy, so later edits to Configs show
        // only after the next AwakeSingleton, and wheels holding an old pointer keep their values.
        configsDict_[c.GroundType] = std::make_shared<const GroundConfig>(c);
    }
    // Must follow the loop, as it searches the finished lookup. With no config for
    // DefaultGroundType, FindConfig hands back the current defaultConfig_, which is null on the
    // first run.
    defaultConfig_ = FindConfig(DefaultGroundType);
}

GroundConfigPtr GroundDetection::FindConfig(GroundType type) const {
    auto it = configsDict_.find(type);
    return it != configsDict_.end() ? it->second : defaultConfig_;
}

GroundConfigPtr GroundDetection::GetDefaultGroundConfig() {
    GroundDetection* instance = Instance();
    if (!instance) {
        const std::string& name = B::ResourcesSettings().DefaultGroundDetection;
        if (const platform::Template* t = TemplateLibrary::Find(name)) {
            platform::Instantiate(*t);
        } else {
            platform::Instantiate(ContentTemplate());
        }
        // Instantiating is expected to register the new component as the singleton, so the
        // instance is asked for again and checked once more below.
        instance = Instance();
        platform::Log::Info("GroundDetection has been created");
    }
    if (!instance) return std::make_shared<const GroundConfig>();
    // The default type may have no config. Callers then get an empty config with stiffness 0
    // instead of a null pointer.
    if (!instance->defaultConfig_) return std::make_shared<const GroundConfig>();
    return instance->defaultConfig_;
}

GroundConfigPtr GroundDetection::GetGroundConfig(GroundType type) {
    GroundDetection* instance = Instance();
    if (!instance) {
        platform::Log::Error("Scene without GroundDetection");
        return std::make_shared<const GroundConfig>();
    }
    return instance->FindConfig(type);
}

IGroundEntity* GroundDetection::GetGroundEntity(platform::GameObject* object) {
    GroundDetection* instance = Instance();
    if (!instance) {
        platform::Log::Error("Scene without GroundDetection");
        return nullptr;
    }
    if (!object) return nullptr;
    auto& cache = instance->groundsDictionary_;
    auto it = cache.find(object);
    // A dead object's address may be reused by a new one: its entry is stale.
    if (it != cache.end() && it->second.object.Get() == object) return it->second.entity.Get();
    IGroundEntity* entity = object->GetComponent<IGroundEntity>();
    // A null entity is stored too, so a ground entity has to be on the object before its first
    // lookup to be found.
    cache[object] = CachedEntity{platform::Ref<platform::GameObject>(object), platform::Ref<IGroundEntity>(entity)};
    return entity;
}

bool GroundDetection::ReadConfigs(const platform::JsonValue& json, const std::string& source, GroundType& defaultType,
                                  std::vector<GroundConfig>& configs) {
    using platform::Format;
    bool ok = true;
    auto fail = [&](const std::string& field, const std::string& why) {
        platform::Log::Error(Format("{0}: field \"{1}\" {2}", source, field, why));
        ok = false;
    };
    if (!json.IsObject()) {
        fail("(root)", "must be an object");
        return false;
    }
    if (const auto* d = json.Find("DefaultGroundType")) {
        auto t = d->IsString() ? ParseGroundType(d->AsString()) : std::nullopt;
        if (t)
            defaultType = *t;
        else
            fail("DefaultGroundType", "is not a ground type name");
    }
    const auto* list = json.Find("Configs");
    if (!list || !list->IsArray()) {
        fail("Configs", "must be an array");
        return false;
    }
    if (list->AsArray().empty()) {
        fail("Configs", "must list at least one ground");
        return false;
    }
    configs.clear();
    int index = 0;
    for (const auto& item : list->AsArray()) {
        std::string at = Format("Configs[{0}]", index++);
        if (!item.IsObject()) {
            fail(at, "must be an object");
            continue;
        }
        GroundConfig c;
        const auto* type = item.Find("GroundType");
        auto parsed = type && type->IsString() ? ParseGroundType(type->AsString()) : std::nullopt;
        if (!parsed) {
            fail(at + ".GroundType", "is missing or not a ground type name");
            continue;
        }
        c.GroundType = *parsed;
        const auto* stiffness = item.Find("WheelStiffness");
        // A stiffness far above 1 makes the tyre forces blow up the physics.
        constexpr double kMaxStiffness = 100.0;
        if (!stiffness || !stiffness->IsNumber() || !(stiffness->AsDouble() >= 0.0) ||
            !(stiffness->AsDouble() <= kMaxStiffness)) {
            fail(at + ".WheelStiffness", Format("must be a number from 0 to {0}", kMaxStiffness));
            continue;
        }
        c.WheelStiffness = static_cast<float>(stiffness->AsDouble());
        c.Caption = item.Find("Caption") ? item.Find("Caption")->AsString() : ToString(c.GroundType);
        if (const auto* p = item.Find("IdleParticles")) c.IdleParticles = p->AsString();
        if (const auto* p = item.Find("SlipParticles")) c.SlipParticles = p->AsString();
        if (const auto* p = item.Find("TemperatureDependent")) c.TemperatureDependent = p->AsBool();
        if (const auto* p = item.Find("SpeedDependent")) c.SpeedDependent = p->AsBool();
        configs.push_back(std::move(c));
    }
    return ok;
}

bool GroundDetection::LoadContent(GroundType& defaultType, std::vector<GroundConfig>& configs) {
    auto json = platform::DataAssets::LoadJson("grounds");
    // Both outputs stay untouched when there is no JSON to read.
    if (!json) return false;
    return ReadConfigs(*json, "content/grounds.json", defaultType, configs);
}

platform::Template GroundDetection::ContentTemplate() {
    return {"GroundDetection", [](platform::GameObject& root) {
                auto& gd = root.AddComponent<GroundDetection>();
                LoadContent(gd.DefaultGroundType, gd.Configs);
            }};
}

GroundConfigPtr ObjectGroundEntity::GetGroundConfig(platform::Vector3) {
    // The whole object is one surface, so the position is ignored.
    return GroundDetection::GetGroundConfig(GroundType);
}

}  // namespace Velk
