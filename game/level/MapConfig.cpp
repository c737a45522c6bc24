#include "game/level/MapConfig.h"

#include <algorithm>

#include "game/level/ContentReader.h"
#include "progress/FlagController.h"
#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace Game {

using platform::JsonValue;

namespace {

// An empty name leaves `out` at the value it came with and is no error. An unknown name leaves it
// too, but records a failure, which makes the whole collection be rejected.
void ReadCar(ContentReader& r, const JsonValue& json, const std::string& path, Car& out) {
    std::string name;
    r.String(json, path, name);
    if (name.empty()) return;
    if (auto car = CarFromString(name))
        out = *car;
    else
        r.Fail(path, "must be a car type (Velk86_Stock, ZUV_4x4, S34_Race, Sport, Van, Suv)");
}

}  // namespace

// Starts from the struct's defaults, and anything that is not an object returns just those plus a
// recorded failure. The result is usable only if the reader is still Ok once parsing ends.
Level Level::FromJson(ContentReader& r, const JsonValue& json, const std::string& p) {
    using J = ContentReader;
    Level l;
    if (!json.IsObject()) {
        r.Fail(p, "must be an object");
        return l;
    }
    r.String(json, J::Join(p, "scene"), l.scene, true);
    r.String(json, J::Join(p, "iconName"), l.iconName);
    r.String(json, J::Join(p, "levelName"), l.levelName);
    // A track needs some length: completion is measured against it.
    r.Int(json, J::Join(p, "maxPossibleScore"), l.maxPossibleScore, true, 1, 100000);
    r.Bool(json, J::Join(p, "requireCheckpoints"), l.requireCheckpoints);
    r.Int(json, J::Join(p, "scoreForCompletion"), l.scoreForCompletion, false, 0);
    r.Int(json, J::Join(p, "rewardForCompletion"), l.rewardForCompletion, false, 0);
    r.Float(json, J::Join(p, "secondCompletionRewardMultiplier"), l.secondCompletionRewardMultiplier, false, 0.0f,
            100.0f);
    r.Int(json, J::Join(p, "speedToGetReward"), l.speedToGetReward, false, 0);
    r.Int(json, J::Join(p, "rewardForSpeed"), l.rewardForSpeed, false, 0);
    r.Int(json, J::Join(p, "timeToGetReward"), l.timeToGetReward, false, 0);
    r.Int(json, J::Join(p, "rewardForTime"), l.rewardForTime, false, 0);
    r.Int(json, J::Join(p, "rewardForMaxDamage"), l.rewardForMaxDamage, false, 0);
    ReadCar(r, json, J::Join(p, "recommendedCar"), l.recommendedCar);
    return l;
}

// The map is built once per object, so pairs added to carSpritePairs after the first call do not
// show up in it.
const std::map<Car, std::string>& MapConfig::CarSprites() const {
    if (!_carSprites) {
        _carSprites.emplace();
        for (const auto& pair : carSpritePairs) _carSprites->emplace(pair.car, pair.sprite);
    }
    return *_carSprites;
}

// Counts the completion bonus along with the track, as a won run earns both: two levels of 500
// with a bonus of 100 each give 1200.
int MapConfig::GetMaxScore() const {
    int total = 0;
    for (const auto& l : levels) total += l.maxPossibleScore + l.scoreForCompletion;
    return total;
}

MapConfig MapConfig::FromJson(ContentReader& r, const JsonValue& json, const std::string& p) {
    using J = ContentReader;
    MapConfig m;
    if (!json.IsObject()) {
        r.Fail(p, "must be an object");
        return m;
    }
    r.Bool(json, J::Join(p, "enabled"), m.enabled);
    r.String(json, J::Join(p, "modeName"), m.modeName, true);
    r.Int(json, J::Join(p, "trackID"), m.trackID, false, 0);
    if (const JsonValue* c = r.Array(json, J::Join(p, "backgroundColor"), false)) {
        const auto& a = c->AsArray();
        // The size is tested first because the indexing below needs at least three elements. [0.2,
        // 0.4, 0.6] gets alpha 1; a rejected array leaves the color white.
        if ((a.size() == 3 || a.size() == 4) && std::all_of(a.begin(), a.end(), [](auto& v) { return v.IsNumber(); }))
            m.backgroundColor = {static_cast<float>(a[0].AsDouble()), static_cast<float>(a[1].AsDouble()),
                                 static_cast<float>(a[2].AsDouble()),
                                 a.size() == 4 ? static_cast<float>(a[3].AsDouble()) : 1.0f};
        else
            r.Fail(J::Join(p, "backgroundColor"), "must be [r, g, b] or [r, g, b, a]");
    }
    const std::string lp = J::Join(p, "levels");
    if (const JsonValue* levels = r.Array(json, lp, true)) {
        if (levels->AsArray().empty()) r.Fail(lp, "needs at least one level");
        // A level that failed is still added, so the loop goes on and reports the errors of later
        // levels in the same pass.
        for (std::size_t i = 0; i < levels->AsArray().size(); ++i)
            m.levels.push_back(Level::FromJson(r, levels->AsArray()[i], J::Index(lp, i)));
    }
    const std::string sp = J::Join(p, "carSpritePairs");
    if (const JsonValue* pairs = r.Array(json, sp, false)) {
        for (std::size_t i = 0; i < pairs->AsArray().size(); ++i) {
            const JsonValue& e = pairs->AsArray()[i];
            CarSpritePair pair;
            ReadCar(r, e, J::Join(J::Index(sp, i), "car"), pair.car);
            r.String(e, J::Join(J::Index(sp, i), "sprite"), pair.sprite, true);
            m.carSpritePairs.push_back(pair);
        }
    }
    return m;
}

const std::vector<MapConfigPtr>& MapConfigsCollection::CurrentMapConfigs() const {
    static const std::vector<MapConfigPtr> none;
    if (mapConfigs.empty()) {
        platform::Log::Error("(active_map_config) There are no lists of modes");
        return none;
    }
    // Read once into a local so that the check, the index and the log agree. With 2 lists, 0 and 1
    // are accepted; 2 or -1 is logged and gives list 0. The returned reference points into this
    // collection, which must outlive its use.
    const int a = FlagController::ActiveMapConfig();
    if (a >= 0 && a <= static_cast<int>(mapConfigs.size()) - 1) return mapConfigs[static_cast<std::size_t>(a)].mapConfigs;
    platform::Log::ErrorFormat("(active_map_config) Invalid map index: {0}\nUsing 0 instead", a);
    return mapConfigs[0].mapConfigs;
}

std::optional<MapConfigsCollection> MapConfigsCollection::FromJson(const JsonValue& json, const std::string& source,
                                                                   std::vector<std::string>* errors) {
    using J = ContentReader;
    ContentReader r(source);
    MapConfigsCollection c;
    if (const JsonValue* lists = r.Array(json, "mapConfigs", true)) {
        if (lists->AsArray().empty()) r.Fail("mapConfigs", "needs at least one list of modes");
        for (std::size_t i = 0; i < lists->AsArray().size(); ++i) {
            // Each outer entry is an object with a "mapConfigs" array of its own, hence the same
            // key twice in the path.
            const std::string lp = J::Join(J::Index("mapConfigs", i), "mapConfigs");
            MapConfigs list;
            if (const JsonValue* modes = r.Array(lists->AsArray()[i], lp, true)) {
                if (modes->AsArray().empty()) r.Fail(lp, "needs at least one mode");
                for (std::size_t k = 0; k < modes->AsArray().size(); ++k)
                    list.mapConfigs.push_back(
                        std::make_shared<const MapConfig>(MapConfig::FromJson(r, modes->AsArray()[k], J::Index(lp, k))));
            }
            c.mapConfigs.push_back(std::move(list));
        }
    }
    // Copied out before the check, so the caller gets the errors even when the result is nullopt.
    if (errors) *errors = r.Errors();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return c;
}

const std::shared_ptr<const MapConfigsCollection>& MapConfigsCollection::Shared() {
    // Initialized on the first call only, so a missing or bad file is not tried again until the
    // next start. The pointer is never null: on failure it holds an empty collection.
    static const std::shared_ptr<const MapConfigsCollection> shared = [] {
        auto json = platform::DataAssets::LoadJson("modes");
        std::optional<MapConfigsCollection> c;
        if (json) c = FromJson(*json, "content/modes.json");
        return std::make_shared<const MapConfigsCollection>(c ? std::move(*c) : MapConfigsCollection{});
    }();
    return shared;
}

}  // namespace Game
