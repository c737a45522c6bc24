#include "game/world/LevelTheme.h"

#include <array>
#include <utility>

#include "game/level/ContentReader.h"
#include "platform/storage/DataAssets.h"

namespace Game {

using platform::Color;
using platform::GroundPattern;
using platform::JsonValue;
using Prop = ThemeProp::Type;

namespace {

constexpr std::array<std::pair<std::string_view, LevelTheme::Edge>, 3> kEdges{
    {{"barrier", LevelTheme::Edge::Barrier}, {"pier", LevelTheme::Edge::Pier}, {"canyon", LevelTheme::Edge::Canyon}}};
constexpr std::array<std::pair<std::string_view, GroundPattern>, 5> kPatterns{{{"asphalt", GroundPattern::Asphalt},
                                                                              {"grass", GroundPattern::Grass},
                                                                              {"sand", GroundPattern::Sand},
                                                                              {"gravel", GroundPattern::Gravel},
                                                                              {"dirt", GroundPattern::Dirt}}};
constexpr std::array<std::pair<std::string_view, Prop>, 9> kProps{{{"grandstand", Prop::Grandstand},
                                                                   {"floodlight", Prop::Floodlight},
                                                                   {"tyres", Prop::TyreStack},
                                                                   {"crane", Prop::Crane},
                                                                   {"containers", Prop::ContainerYard},
                                                                   {"warehouse", Prop::Warehouse},
                                                                   {"scrap", Prop::ScrapHeap},
                                                                   {"wrecking_crane", Prop::WreckingCrane},
                                                                   {"cargo", Prop::Cargo}}};
constexpr std::array<std::pair<std::string_view, int>, 3> kSides{{{"left", -1}, {"right", 1}, {"both", 0}}};

// A named choice; an unknown name is reported with the ones allowed.
template <typename T, std::size_t N>
void Choice(ContentReader& r, const JsonValue& obj, const std::string& path, const std::array<std::pair<std::string_view, T>, N>& names,
            T& out, bool required) {
    std::string s;
    r.String(obj, path, s, required);
    if (s.empty()) return;
    std::string allowed;
    for (const auto& [n, v] : names) {
        if (n == s) {
            out = v;
            return;
        }
        allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    }
    r.Fail(path, "must be one of " + allowed);
}

// [r, g, b], each 0..1.
void Colour(ContentReader& r, const JsonValue& obj, const std::string& path, Color& out) {
    platform::Vector3 v{out.r, out.g, out.b};
    r.Vector(obj, path, v, false);
    for (float c : {v.x, v.y, v.z})
        if (!(c >= 0.0f && c <= 1.0f)) {
            r.Fail(path, "colour channels must be within 0..1");
            return;
        }
    out = {v.x, v.y, v.z, 1};
}

}  // namespace

std::optional<LevelTheme> LevelTheme::FromJson(const JsonValue& json, const std::string& source,
                                               std::vector<std::string>* errors) {
    using J = ContentReader;
    ContentReader r(source);
    LevelTheme t;
    if (!json.IsObject()) r.Fail("", "the file must hold an object");
    Choice(r, json, "edge", kEdges, t.edge, true);
    if (const JsonValue* sky = r.Object(json, "sky", false)) {
        Colour(r, *sky, "sky.top", t.skyTop);
        Colour(r, *sky, "sky.horizon", t.horizon);
        r.Float(*sky, "sky.clouds", t.clouds, false, 0.0f, 1.0f);
    }
    if (const JsonValue* fog = r.Object(json, "fog", false)) {
        Colour(r, *fog, "fog.color", t.fogColor);
        // Dense enough that the ground's far edge (about 1.5 km out) is never seen.
        r.Float(*fog, "fog.density", t.fogDensity, false, 0.0018f, 0.05f);
    }
    Colour(r, json, "ambient", t.ambient);
    if (const JsonValue* sun = r.Object(json, "sun", false)) {
        r.Float(*sun, "sun.pitch", t.sunPitch, false, 5.0f, 90.0f);
        r.Float(*sun, "sun.yaw", t.sunYaw, false, -360.0f, 360.0f);
        Colour(r, *sun, "sun.color", t.sunColor);
        r.Float(*sun, "sun.intensity", t.sunIntensity, false, 0.0f, 4.0f);
    }
    if (const JsonValue* ground = r.Object(json, "ground", false)) {
        r.Float(*ground, "ground.hills", t.hills, false, 0.0f, 200.0f);
        if (const JsonValue* layers = r.NonEmptyArray(*ground, "ground.layers", false)) {
            const auto& list = layers->AsArray();
            if (list.size() > 4) r.Fail("ground.layers", "at most 4 layers");
            for (std::size_t i = 0; i < list.size() && i < 4; ++i) {
                const std::string p = J::Index("ground.layers", i);
                if (!list[i].IsObject()) {
                    r.Fail(p, "must be an object");
                    continue;
                }
                TerrainLayerDesc layer;
                Choice(r, list[i], J::Join(p, "pattern"), kPatterns, layer.pattern, true);
                r.Float(list[i], J::Join(p, "tile"), layer.tile, false, 0.5f, 100.0f);
                t.layers.push_back(layer);
            }
        }
        Colour(r, *ground, "ground.water", t.water);
    }
    if (const JsonValue* palette = r.Object(json, "palette", false)) {
        Colour(r, *palette, "palette.road", t.road);
        Colour(r, *palette, "palette.line", t.line);
        Colour(r, *palette, "palette.kerb", t.kerb);
        Colour(r, *palette, "palette.barrier", t.barrier);
        Colour(r, *palette, "palette.accent", t.accent);
        Colour(r, *palette, "palette.ramp", t.ramp);
        Colour(r, *palette, "palette.rock", t.rock);
    }
    if (const JsonValue* props = r.Array(json, "props", false)) {
        for (std::size_t i = 0; i < props->AsArray().size(); ++i) {
            const JsonValue& e = props->AsArray()[i];
            const std::string p = J::Index("props", i);
            if (!e.IsObject()) {
                r.Fail(p, "must be an object");
                continue;
            }
            ThemeProp prop;
            Choice(r, e, J::Join(p, "type"), kProps, prop.type, true);
            r.Float(e, J::Join(p, "start"), prop.start, false, -100.0f, 100000.0f);
            // Spacing is bounded below so a typo cannot fill a level with thousands of props.
            r.Float(e, J::Join(p, "every"), prop.every, false, 10.0f, 100000.0f);
            r.Float(e, J::Join(p, "offset"), prop.offset, false, 0.0f, 400.0f);
            Choice(r, e, J::Join(p, "side"), kSides, prop.side, false);
            t.props.push_back(prop);
        }
    }
    if (errors) *errors = r.Errors();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return t;
}

std::optional<LevelTheme> LevelTheme::Load(std::string_view name) {
    const std::string asset = "themes/" + std::string(name);
    auto json = platform::DataAssets::LoadJson(asset);
    if (!json) return std::nullopt;
    auto t = FromJson(*json, "content/" + asset + ".json");
    if (t) t->name = std::string(name);
    return t;
}

}  // namespace Game
