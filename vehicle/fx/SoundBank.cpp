#include "vehicle/fx/SoundBank.h"

#include <chrono>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Layers.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"

namespace Velk {

using platform::Format;

namespace {

using platform::JsonFieldReader;
using platform::JsonValue;

constexpr float kMaxHz = 20000.0f;
constexpr float kMaxSeconds = 10.0f;

struct Stats {
    double seconds = 0.0;
    int clips = 0;
};
Stats& TheStats() {
    static Stats s;
    return s;
}

// Clips by name, made once.
std::map<std::string, ClipPtr>& ClipCache() {
    static std::map<std::string, ClipPtr> c;
    return c;
}

template <typename Make>
ClipPtr Timed(Make make) {
    const auto start = std::chrono::steady_clock::now();
    ClipPtr c = make();
    TheStats().seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c) ++TheStats().clips;
    return c;
}

void ReadShapedFields(JsonFieldReader& r, const JsonValue& j, const std::string& p, ShapedSoundParams& o) {
    const auto f = [&](const char* key, float& out, float min, float max) { r.Float(j, JsonFieldReader::Join(p, key), out, false, min, max); };
    f("Seconds", o.Seconds, 0.01f, kMaxSeconds);
    r.Bool(j, JsonFieldReader::Join(p, "Loop"), o.Loop);
    int seed = static_cast<int>(o.Seed);
    r.Int(j, JsonFieldReader::Join(p, "Seed"), seed, false, 0);
    o.Seed = static_cast<std::uint32_t>(seed);
    f("Attack", o.Attack, 0.0f, kMaxSeconds);
    f("Decay", o.Decay, 0.0f, kMaxSeconds);
    f("Release", o.Release, 0.0f, kMaxSeconds);
    f("NoiseGain", o.NoiseGain, 0.0f, 100.0f);
    f("FilterFrom", o.FilterFrom, 5.0f, kMaxHz);
    f("FilterTo", o.FilterTo, 0.0f, kMaxHz);
    f("FilterQ", o.FilterQ, 0.05f, 100.0f);
    f("LowPass", o.LowPass, 0.0f, kMaxHz);
    f("CrackleRate", o.CrackleRate, 0.0f, 20000.0f);
    f("CrackleGain", o.CrackleGain, 0.0f, 100.0f);
    f("CrackleDecay", o.CrackleDecay, 0.0f, 1.0f);
    f("CrackleTone", o.CrackleTone, 5.0f, kMaxHz);
    f("ToneWobble", o.ToneWobble, 0.0f, 1.0f);
    f("PulseFrom", o.PulseFrom, 0.0f, 1000.0f);
    f("PulseTo", o.PulseTo, 0.0f, 1000.0f);
    f("PulseGain", o.PulseGain, 0.0f, 100.0f);
    f("PulseDecay", o.PulseDecay, 0.0f, 1.0f);
    f("PulseTone", o.PulseTone, 5.0f, kMaxHz);
    f("WobbleRate", o.WobbleRate, 0.0f, 1000.0f);
    f("WobbleDepth", o.WobbleDepth, 0.0f, 1.0f);
    f("Gain", o.Gain, 0.0f, 1.0f);
    if (const JsonValue* tones = r.Array(j, JsonFieldReader::Join(p, "Tones"), false)) {
        o.Tones.clear();
        for (std::size_t i = 0; i < tones->AsArray().size(); ++i) {
            const JsonValue& t = tones->AsArray()[i];
            const std::string tp = JsonFieldReader::Index(JsonFieldReader::Join(p, "Tones"), i);
            if (!t.IsObject()) {
                r.Fail(tp, "must be an object");
                continue;
            }
            TonePartial part;
            r.Float(t, tp + ".Freq", part.Freq, true, 5.0f, kMaxHz);
            r.Float(t, tp + ".FreqTo", part.FreqTo, false, 0.0f, kMaxHz);
            r.Float(t, tp + ".Gain", part.Gain, false, 0.0f, 100.0f);
            r.Float(t, tp + ".Decay", part.Decay, false, 0.0f, kMaxSeconds);
            o.Tones.push_back(part);
        }
    }
}

void Finish(const JsonFieldReader& r, std::vector<std::string>* errors) {
    r.LogErrors();
    if (errors) *errors = r.Errors();
}

platform::LayerMask MaskOf(JsonFieldReader& r, const JsonValue& j, const std::string& p) {
    const JsonValue* layers = r.Array(j, p, false);
    if (!layers) return platform::LayerMask(-1);  // every layer
    std::int32_t mask = 0;
    for (std::size_t i = 0; i < layers->AsArray().size(); ++i) {
        const std::string name = layers->AsArray()[i].AsString();
        const int layer = platform::Layers::NameToLayer(name);
        if (layer < 0) r.Fail(JsonFieldReader::Index(p, i), Format("names no layer (\"{0}\")", name));
        else mask |= 1 << layer;
    }
    return platform::LayerMask(mask);
}

// The clip of the effects file named by `name`, made once.
// With `make` false it only checks the file (no clips are made or kept).
class EffectsReader {
public:
    EffectsReader(const JsonValue& root, JsonFieldReader& r, bool make) : root_(root), r_(r), make_(make) {
        clips_ = r_.Object(root_, "Clips", true);
    }

    ClipPtr Clip(const std::string& name, const std::string& usedAt) {
        if (name.empty()) return nullptr;
        auto& cache = ClipCache();
        if (make_)
            if (auto it = cache.find(name); it != cache.end()) return it->second;
        const JsonValue* def = clips_ ? clips_->Find(name) : nullptr;
        if (!def || !def->IsObject()) {
            r_.Fail(usedAt, Format("names no clip of \"Clips\" (\"{0}\")", name));
            return nullptr;
        }
        ShapedSoundParams p;
        ReadShapedFields(r_, *def, "Clips." + name, p);
        if (!make_) return nullptr;
        ClipPtr c = Timed([&] { return SoundSynth::Shaped(name, p); });
        cache[name] = c;
        return c;
    }
    ClipPtr ClipAt(const JsonValue& obj, const std::string& path) {
        std::string name;
        r_.String(obj, path, name);
        return Clip(name, path);
    }
    std::vector<ColissionEvent> Events(const std::string& path) {
        std::vector<ColissionEvent> out;
        const JsonValue* list = r_.Array(root_, path, false);
        if (!list) return out;
        for (std::size_t i = 0; i < list->AsArray().size(); ++i) {
            const JsonValue& e = list->AsArray()[i];
            const std::string p = JsonFieldReader::Index(path, i);
            if (!e.IsObject()) {
                r_.Fail(p, "must be an object");
                continue;
            }
            ColissionEvent d;
            d.AudioClip = ClipAt(e, p + ".Clip");
            d.CollisionMask = MaskOf(r_, e, p + ".Layers");
            r_.Float(e, p + ".Min", d.MinMagnitudeCollision, false, 0.0f);
            d.MaxMagnitudeCollision = std::numeric_limits<float>::infinity();
            r_.Float(e, p + ".Max", d.MaxMagnitudeCollision, false, 0.0f);
            out.push_back(d);
        }
        return out;
    }

private:
    const JsonValue& root_;
    JsonFieldReader& r_;
    bool make_;
    const JsonValue* clips_ = nullptr;
};

void ReadEffects(const JsonValue& j, JsonFieldReader& r, bool make, CarSoundSet& s) {
    EffectsReader e(j, r, make);
    if (!j.IsObject()) {
        r.Fail("(root)", "must be an object");
        return;
    }
    s.LowKnock = e.ClipAt(j, "LowSuspensionClip");
    s.MediumKnock = e.ClipAt(j, "MediumSuspensionClip");
    s.HighKnock = e.ClipAt(j, "HighSuspensionClip");
    if (const JsonValue* grounds = r.Array(j, "GroundSounds", false)) {
        for (std::size_t i = 0; i < grounds->AsArray().size(); ++i) {
            const JsonValue& g = grounds->AsArray()[i];
            const std::string p = JsonFieldReader::Index("GroundSounds", i);
            GroundSoundData d;
            std::string type;
            r.String(g, p + ".GroundType", type, true);
            if (auto t = ParseGroundType(type)) d.Type = *t;
            else r.Fail(p + ".GroundType", Format("is no ground type (\"{0}\")", type));
            d.Idle = e.ClipAt(g, p + ".IdleGroundClip");
            d.Slip = e.ClipAt(g, p + ".SlipGroundClip");
            s.Grounds.push_back(d);
        }
    }
    s.DefaultCollision = e.ClipAt(j, "DefaultCollisionClip");
    r.Float(j, "DefaultMagnitudeDivider", s.DefaultMagnitudeDivider, false, 0.001f);
    s.CollisionEvents = e.Events("CollisionEvents");
    s.DefaultFriction = e.ClipAt(j, "DefaultFrictionClip");
    s.FrictionEvents = e.Events("FrictionEvents");
    s.EasyShards = e.ClipAt(j, "EasyShardsClip");
    s.MediumShards = e.ClipAt(j, "MediumShardsClip");
    s.HardShards = e.ClipAt(j, "HardShardsClip");
    s.Start = e.ClipAt(j, "StartEngineClip");
    s.Stop = e.ClipAt(j, "StopEngineClip");
    s.Turbo = e.ClipAt(j, "TurboClip");
    s.BlowOff = e.ClipAt(j, "TurboBlowOffClip");
    s.Boost = e.ClipAt(j, "BoostClip");
    s.Wind = e.ClipAt(j, "SpeedWindClip");
    if (const JsonValue* pops = r.Array(j, "BackFireClips", false))
        for (std::size_t i = 0; i < pops->AsArray().size(); ++i) {
            const std::string p = JsonFieldReader::Index("BackFireClips", i);
            if (ClipPtr c = e.Clip(pops->AsArray()[i].AsString(), p)) s.BackFires.push_back(c);
        }
}

void ReadEffects(CarSoundSet& s) {
    auto json = platform::DataAssets::LoadJson("sound/effects");
    if (!json) return;
    JsonFieldReader r("content/sound/effects.json");
    ReadEffects(*json, r, true, s);
    Finish(r, nullptr);
}

}  // namespace

bool SoundBank::CheckEffects(const JsonValue& json, const std::string& source, std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    CarSoundSet unused;
    ReadEffects(json, r, false, unused);
    Finish(r, errors);
    return r.Ok();
}

bool SoundBank::ReadShaped(const JsonValue& json, const std::string& source, ShapedSoundParams& out,
                           std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    if (!json.IsObject()) r.Fail("(root)", "must be an object");
    else ReadShapedFields(r, json, "", out);
    Finish(r, errors);
    return r.Ok();
}

bool SoundBank::ReadEngine(const JsonValue& j, const std::string& source, EngineSoundParams& e,
                           std::vector<EngineLoopData>& loops, float& minPitch, float& maxPitch,
                           std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    if (!j.IsObject()) {
        r.Fail("(root)", "must be an object");
    } else {
        r.Int(j, "Cylinders", e.Cylinders, true, 1, 16);
        r.Float(j, "LoopRpm", e.Rpm, true, 100.0f, 20000.0f);
        r.Float(j, "Jitter", e.Jitter, false, 0.0f, 0.5f);
        r.Float(j, "CylinderSpread", e.CylinderSpread, false, 0.0f, 1.0f);
        r.Float(j, "UnevenFiring", e.UnevenFiring, false, 0.0f, 0.5f);
        r.Float(j, "ExhaustResonance", e.ExhaustResonance, false, 20.0f, kMaxHz);
        r.Float(j, "BodyResonance", e.BodyResonance, false, 20.0f, kMaxHz);
        r.Float(j, "Drive", e.Drive, false, 0.1f, 20.0f);
        r.Float(j, "Seconds", e.Seconds, false, 0.1f, kMaxSeconds);
        r.Float(j, "Gain", e.Gain, false, 0.0f, 1.0f);
        int seed = static_cast<int>(e.Seed);
        r.Int(j, "Seed", seed, false, 0);
        e.Seed = static_cast<std::uint32_t>(seed);
        r.Float(j, "MinEnginePitch", minPitch, false, 0.05f, 8.0f);
        r.Float(j, "MaxEnginePitch", maxPitch, false, 0.05f, 8.0f);
        if (maxPitch < minPitch) r.Fail("MaxEnginePitch", "must not be below MinEnginePitch");
        loops.clear();
        if (const JsonValue* list = r.NonEmptyArray(j, "Loops", true)) {
            for (std::size_t i = 0; i < list->AsArray().size(); ++i) {
                const JsonValue& l = list->AsArray()[i];
                const std::string p = JsonFieldReader::Index("Loops", i);
                EngineLoopData d;
                r.Float(l, p + ".Load", d.Load, false, 0.0f, 1.0f);
                r.Float(l, p + ".NoiseShare", d.NoiseShare, false, 0.0f, 1.0f);
                loops.push_back(d);
            }
            if (loops.size() > 3) r.Fail("Loops", "holds more than three loops (low, medium, high)");
        }
    }
    Finish(r, errors);
    return r.Ok();
}

std::shared_ptr<const CarSoundSet> SoundBank::ForCar(std::string_view carType) {
    static std::map<std::string, std::shared_ptr<const CarSoundSet>, std::less<>> sets;
    if (auto it = sets.find(carType); it != sets.end()) return it->second;
    const double before = TheStats().seconds;
    auto s = std::make_shared<CarSoundSet>();
    ReadEffects(*s);
    const std::string name = "sound/" + std::string(carType);
    if (auto json = platform::DataAssets::LoadJson(name)) {
        EngineSoundParams base;
        std::vector<EngineLoopData> loops;
        const std::string source = "content/" + name + ".json";
        if (ReadEngine(*json, source, base, loops, s->MinEnginePitch, s->MaxEnginePitch)) {
            static const char* const kLoopNames[] = {"Low", "Medium", "High"};
            for (std::size_t i = 0; i < loops.size() && i < 3; ++i) {
                EngineSoundParams p = base;
                p.Load = loops[i].Load;
                p.NoiseShare = loops[i].NoiseShare;
                p.Seed = base.Seed + static_cast<std::uint32_t>(i) * 101u;
                s->EngineLoops.push_back(Timed(
                    [&] { return SoundSynth::EngineLoop(Format("{0} engine ({1})", carType, kLoopNames[i]), p); }));
            }
        }
        JsonFieldReader r(source);
        r.Float(*json, "MaxTurboVolume", s->MaxTurboVolume, false, 0.0f, 1.0f);
        r.Float(*json, "MaxBlowOffVolume", s->MaxBlowOffVolume, false, 0.0f, 1.0f);
        r.Float(*json, "WindSoundStartSpeed", s->WindSoundStartSpeed, false, 0.0f);
        r.Float(*json, "WindSoundMaxSpeed", s->WindSoundMaxSpeed, false, 0.0f);
        r.LogErrors();
    }
    platform::Log::Info(Format("Sound for {0}: {1} engine loops, set up in {2} ms (samples are made when first played)",
                               carType, s->EngineLoops.size(), static_cast<int>((TheStats().seconds - before) * 1000.0)));
    sets.emplace(std::string(carType), s);
    return s;
}

ClipPtr SoundBank::EffectClip(const std::string& name) {
    // Names asked for before, found or not: a bad name is reported once.
    static std::map<std::string, ClipPtr, std::less<>> asked;
    if (auto it = asked.find(name); it != asked.end()) return it->second;
    ClipPtr clip;
    if (auto json = platform::DataAssets::LoadJson("sound/effects")) {
        JsonFieldReader r("content/sound/effects.json");
        EffectsReader e(*json, r, true);
        clip = e.Clip(name, "Clips");
        Finish(r, nullptr);
    }
    asked.emplace(name, clip);
    return clip;
}

double SoundBank::SecondsSpentMaking() { return SoundSynth::SecondsMaking(); }
int SoundBank::ClipsMade() { return SoundSynth::ClipsMade(); }

}  // namespace Velk
