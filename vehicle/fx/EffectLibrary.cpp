#include "vehicle/fx/EffectLibrary.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"

namespace Velk {

using platform::Format;
using platform::JsonFieldReader;
using platform::JsonValue;

namespace {

struct Library {
    std::map<std::string, ParticleLook, std::less<>> looks;
    TrailLook trail;
};

void ReadColor(JsonFieldReader& r, const JsonValue& obj, const std::string& path, platform::Color& out) {
    const JsonValue* c = r.Array(obj, path, false);
    if (!c) return;
    const auto& a = c->AsArray();
    if (a.size() != 4) {
        r.Fail(path, "must be [r, g, b, a]");
        return;
    }
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = static_cast<float>(std::clamp(a[static_cast<std::size_t>(i)].AsDouble(), 0.0, 8.0));
    out = {v[0], v[1], v[2], v[3]};
}

bool ReadLibrary(const JsonValue& json, JsonFieldReader& r, Library& l) {
    if (const JsonValue* effects = r.Object(json, "Effects", true))
        for (const auto& [name, e] : effects->AsObject()) {
            const std::string p = "Effects." + name;
            if (!e.IsObject()) {
                r.Fail(p, "must be an object");
                continue;
            }
            ParticleLook look;
            std::string blend = "Alpha";
            r.String(e, p + ".Blend", blend);
            if (blend != "Alpha" && blend != "Additive") r.Fail(p + ".Blend", "must be Alpha or Additive");
            look.Additive = blend == "Additive";
            r.Float(e, p + ".Lifetime", look.Lifetime, true, 0.01f, 60.0f);
            r.Float(e, p + ".Size", look.Size, true, 0.001f, 100.0f);
            r.Float(e, p + ".Gravity", look.Gravity, false, -10.0f, 10.0f);
            r.Float(e, p + ".Speed", look.Speed, false, 0.0f, 200.0f);
            r.Float(e, p + ".Rate", look.Rate, false, 0.0f, 10000.0f);
            r.Float(e, p + ".Grow", look.Grow, false, 0.0f, 100.0f);
            r.Int(e, p + ".Burst", look.Burst, false, 0, 10000);
            r.Int(e, p + ".Max", look.Max, false, 1, 100000);
            ReadColor(r, e, p + ".Color", look.Color);
            l.looks[name] = look;
        }
    if (const JsonValue* t = r.Object(json, "SkidMark", false)) {
        r.Float(*t, "SkidMark.Time", l.trail.Time, false, 0.1f, 600.0f);
        r.Float(*t, "SkidMark.Width", l.trail.Width, false, 0.01f, 5.0f);
        r.Float(*t, "SkidMark.MinVertexDistance", l.trail.MinVertexDistance, false, 0.01f, 10.0f);
        ReadColor(r, *t, "SkidMark.Color", l.trail.Color);
    }
    r.LogErrors();
    return r.Ok();
}

const Library& TheLibrary() {
    static const Library lib = [] {
        Library l;
        auto json = platform::DataAssets::LoadJson("fx/particles");
        if (!json) return l;
        JsonFieldReader r("content/fx/particles.json");
        ReadLibrary(*json, r, l);
        return l;
    }();
    return lib;
}

std::shared_ptr<platform::Material> EffectMaterial(bool additive) {
    static auto alpha = [] {
        auto m = platform::Material::Create(platform::ShaderKind::UnlitTransparent, platform::Color::white, "Effect-Smoke");
        m->mainTexture = platform::DefaultParticleTexture();
        return m;
    }();
    static auto add = [] {
        auto m = platform::Material::Create(platform::ShaderKind::Additive, platform::Color::white, "Effect-Glow");
        m->mainTexture = platform::DefaultParticleTexture();
        return m;
    }();
    return additive ? add : alpha;
}

}  // namespace

bool EffectLibrary::Check(const JsonValue& json, const std::string& source, std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    Library unused;
    if (!json.IsObject()) {
        r.Fail("(root)", "must be an object");
        r.LogErrors();
    } else {
        ReadLibrary(json, r, unused);
    }
    if (errors) *errors = r.Errors();
    return r.Ok();
}

const ParticleLook* EffectLibrary::Find(std::string_view name) {
    const auto& looks = TheLibrary().looks;
    if (auto it = looks.find(name); it != looks.end()) return &it->second;
    static std::set<std::string, std::less<>> told;
    if (!name.empty() && told.insert(std::string(name)).second)
        platform::Log::Error(Format("content/fx/particles.json: no effect \"{0}\"", name));
    return nullptr;
}

const TrailLook& EffectLibrary::SkidMark() { return TheLibrary().trail; }

platform::ParticleSystem* EffectLibrary::Make(std::string_view name, platform::Transform* parent, std::uint32_t seed) {
    const ParticleLook* look = Find(name);
    if (!look) return nullptr;
    auto& go = platform::GameObject::Create(std::string(name), parent);
    auto& ps = go.AddComponent<platform::ParticleSystem>();
    ps.SetSharedMaterial(EffectMaterial(look->Additive));
    ps.SetRandomSeed(seed);
    ps.playOnAwake = false;
    ps.simulationSpace = platform::ParticleSimulationSpace::World;
    ps.startLifetime = look->Lifetime;
    ps.startSize = look->Size;
    ps.startSizeVariation = 0.25f;
    ps.startColor = look->Color;
    ps.startSpeed = look->Speed;
    ps.startSpeedVariation = 0.4f;
    ps.gravityModifier = look->Gravity;
    ps.maxParticles = look->Max;
    ps.rateOverTime = look->Rate;
    ps.shape = look->Burst > 0 ? platform::ParticleShape::Sphere : platform::ParticleShape::Cone;
    ps.shapeAngle = 15.0f;
    ps.shapeRadius = 0.05f;
    ps.loop = look->Burst == 0;
    ps.duration = look->Burst > 0 ? look->Lifetime : 5.0f;
    if (look->Burst > 0) ps.bursts = {{0.0f, look->Burst}};
    if (look->Grow != 1.0f) ps.sizeOverLifetime = platform::AnimationCurve::Linear(0, 1, 1, look->Grow);
    ps.colorOverLifetime = std::make_pair(platform::Color::white, platform::Color{1, 1, 1, 0});
    return &ps;
}

platform::TrailRenderer& EffectLibrary::MakeTrail(platform::Transform* parent) {
    const TrailLook& t = SkidMark();
    auto& go = platform::GameObject::Create("Skid mark", parent);
    auto& trail = go.AddComponent<platform::TrailRenderer>();
    trail.time = t.Time;
    trail.startWidth = trail.endWidth = t.Width;
    trail.startColor = t.Color;
    trail.endColor = {t.Color.r, t.Color.g, t.Color.b, 0.0f};
    trail.minVertexDistance = t.MinVertexDistance;
    // Flat on the road under the wheel, whatever the camera does.
    trail.alignment = platform::TrailAlignment::TransformUp;
    return trail;
}

}  // namespace Velk
