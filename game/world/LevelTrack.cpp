#include "game/world/LevelTrack.h"

#include <array>
#include <utility>

#include "game/level/ContentReader.h"
#include "platform/storage/DataAssets.h"

namespace Game {

using platform::JsonValue;
using Type = TrackPiece::Type;

namespace {

constexpr std::array<std::pair<std::string_view, Type>, 19> kTypes{{{"ramp", Type::Ramp},
                                                                    {"jump", Type::Jump},
                                                                    {"containers", Type::Containers},
                                                                    {"wall", Type::Wall},
                                                                    {"barrels", Type::Barrels},
                                                                    {"boxes", Type::Boxes},
                                                                    {"crossbar", Type::Crossbar},
                                                                    {"checkpoint", Type::Checkpoint},
                                                                    {"coins", Type::Coins},
                                                                    {"crates", Type::Crates},
                                                                    {"fence", Type::Fence},
                                                                    {"sign", Type::Sign},
                                                                    {"water", Type::Water},
                                                                    {"train", Type::Train},
                                                                    {"spinner", Type::Spinner},
                                                                    {"mannequins", Type::Mannequins},
                                                                    {"swing_gate", Type::SwingGate},
                                                                    {"slingshot", Type::Slingshot},
                                                                    {"tyres", Type::Tyres}}};

}  // namespace

std::optional<Type> LevelTrack::TypeFromString(std::string_view name) {
    for (const auto& [n, t] : kTypes)
        if (n == name) return t;
    return std::nullopt;
}

std::optional<LevelTrack> LevelTrack::FromJson(const JsonValue& json, const std::string& source,
                                               std::vector<std::string>* errors) {
    using J = ContentReader;
    ContentReader r(source);
    LevelTrack t;
    if (!json.IsObject()) r.Fail("", "the file must hold an object");
    r.String(json, "theme", t.theme, false);
    if (t.theme.empty() || t.theme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        r.Fail("theme", "must be a theme's file name: lower-case letters, digits and _");
    r.Float(json, "roadWidth", t.roadWidth, false, 4.0f, 60.0f);
    r.Float(json, "minSpeedToShowFinish", t.minSpeedToShowFinish, false, 0.0f, 200.0f);
    r.Bool(json, "enableRamp", t.enableRamp);
    r.Bool(json, "enableRampShortRoad", t.enableRampShortRoad);
    if (const JsonValue* pieces = r.NonEmptyArray(json, "pieces", true)) {
        for (std::size_t i = 0; i < pieces->AsArray().size(); ++i) {
            const JsonValue& e = pieces->AsArray()[i];
            const std::string p = J::Index("pieces", i);
            if (!e.IsObject()) {
                r.Fail(p, "must be an object");
                continue;
            }
            TrackPiece piece;
            std::string type;
            r.String(e, J::Join(p, "type"), type, true);
            if (auto ty = TypeFromString(type))
                piece.type = *ty;
            else if (!type.empty())
                r.Fail(J::Join(p, "type"),
                       "must be ramp, jump, containers, wall, barrels, boxes, crossbar, checkpoint, coins, crates, "
                       "fence, sign, water, train, spinner, mannequins, swing_gate, slingshot or tyres");
            r.Float(e, J::Join(p, "z"), piece.z, true, -100.0f, 100000.0f);
            r.Float(e, J::Join(p, "x"), piece.x, false, -50.0f, 50.0f);
            r.Float(e, J::Join(p, "width"), piece.width, false, 0.5f, 60.0f);
            r.Float(e, J::Join(p, "length"), piece.length, false, 1.0f, 200.0f);
            r.Float(e, J::Join(p, "height"), piece.height, false, 0.1f, 30.0f);
            r.Float(e, J::Join(p, "gap"), piece.gap, false, 0.0f, 200.0f);
            r.Int(e, J::Join(p, "count"), piece.count, false, 1, 200);
            r.Int(e, J::Join(p, "columns"), piece.columns, false, 1, 10);
            r.Int(e, J::Join(p, "layers"), piece.layers, false, 1, 6);
            r.Int(e, J::Join(p, "rows"), piece.rows, false, 1, 10);
            r.Float(e, J::Join(p, "approach"), piece.approach, false, 0.0f, 1000.0f);
            r.Int(e, J::Join(p, "side"), piece.side, false, -1, 1);
            t.pieces.push_back(piece);
        }
    }
    if (const JsonValue* zones = r.Array(json, "aiZones", false)) {
        for (std::size_t i = 0; i < zones->AsArray().size(); ++i) {
            const JsonValue& e = zones->AsArray()[i];
            const std::string p = J::Index("aiZones", i);
            if (!e.IsObject()) {
                r.Fail(p, "must be an object");
                continue;
            }
            AIZone zone;
            r.Float(e, J::Join(p, "z"), zone.z, true, -100.0f, 100000.0f);
            r.Float(e, J::Join(p, "length"), zone.length, false, 1.0f, 500.0f);
            r.Float(e, J::Join(p, "x"), zone.x, false, -50.0f, 50.0f);
            r.Float(e, J::Join(p, "width"), zone.width, false, 0.0f, 60.0f);
            r.Float(e, J::Join(p, "speedKmh"), zone.speedKmh, false, 0.0f, 400.0f);
            r.Float(e, J::Join(p, "boost"), zone.boost, false, 0.0f, 1.0f);
            if (!(zone.speedKmh > 0.0f) && !(zone.boost > 0.0f)) r.Fail(p, "must hold a speedKmh or a boost chance");
            t.aiZones.push_back(zone);
        }
    }
    if (errors) *errors = r.Errors();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return t;
}

std::optional<LevelTrack> LevelTrack::Load(std::string_view scene) {
    const std::string name = "levels/" + std::string(scene);
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return std::nullopt;
    auto t = FromJson(*json, "content/" + name + ".json");
    if (t) t->scene = std::string(scene);
    return t;
}

}  // namespace Game
