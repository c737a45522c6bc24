#include "vehicle/models/CarBodyPlan.h"

#include <cmath>

#include "platform/core/Format.h"

namespace Velk {

using platform::Color;
using platform::JsonValue;

namespace {

// Fields not assigned here, such as interiorColor, keep the defaults from the struct. The rear
// overhang is never stored: 4.20 - 2.45 - 0.82 leaves 0.93, which Validate() compares with the
// wheel radius.
CarBodyPlan Stock86() {
    CarBodyPlan s;
    s.name = "Velk86_Stock";
    s.style = CarBodyStyle::Sedan;
    s.length = 4.20f; s.width = 1.64f; s.height = 1.38f;
    s.wheelbase = 2.45f; s.frontOverhang = 0.82f;
    s.trackFront = 1.38f; s.trackRear = 1.38f;
    s.groundClearance = 0.16f; s.wheelRadius = 0.29f; s.wheelWidth = 0.18f;
    s.doorCount = 4; s.rearOpening = RearOpening::Trunk;
    // Positional, in the declaration order of CarCabinShape: nose 0.74, belt 0.90, tail 0.88, then
    // the stations 0.30, 0.43, 0.72, 0.80, then inset, corner radius and taper. Reordering that
    // struct would silently shuffle the values in all six presets.
    s.cabin = {0.74f, 0.90f, 0.88f, 0.30f, 0.43f, 0.72f, 0.80f, 0.09f, 0.05f, 0.03f};
    s.bodyColor = {0.78f, 0.16f, 0.12f, 1};
    s.trimColor = {0.13f, 0.13f, 0.14f, 1};
    s.rimColor = {0.70f, 0.71f, 0.72f, 1};
    return s;
}

CarBodyPlan Zuv4x4() {
    CarBodyPlan s;
    s.name = "ZUV_4x4";
    s.style = CarBodyStyle::OffRoad;
    s.length = 3.90f; s.width = 1.72f; s.height = 1.85f;
    s.wheelbase = 2.30f; s.frontOverhang = 0.72f;
    s.trackFront = 1.44f; s.trackRear = 1.44f;
    s.groundClearance = 0.26f; s.wheelRadius = 0.36f; s.wheelWidth = 0.24f;
    s.doorCount = 2; s.rearOpening = RearOpening::SideHingedTailgate;
    // The seventh value, rearWindowBase, is 1.0, the rear end of the body, which gives the upright
    // back that a side-hinged tailgate needs.
    s.cabin = {1.02f, 1.15f, 1.15f, 0.27f, 0.36f, 0.97f, 1.0f, 0.06f, 0.04f, 0.02f};
    s.spareWheel = true; s.roofRack = true;
    s.bodyColor = {0.34f, 0.42f, 0.26f, 1};
    s.trimColor = {0.10f, 0.10f, 0.10f, 1};
    s.rimColor = {0.85f, 0.85f, 0.82f, 1};
    return s;
}

// The low body leaves little room over the wheels: the arch height in Validate() is 2 * 0.33 +
// 0.04 = 0.70 and the belt is 0.76, so a larger wheel or a lower belt soon fails.
CarBodyPlan S34Race() {
    CarBodyPlan s;
    s.name = "S34_Race";
    s.style = CarBodyStyle::Race;
    s.length = 4.35f; s.width = 1.86f; s.height = 1.16f;
    s.wheelbase = 2.55f; s.frontOverhang = 0.95f;
    s.trackFront = 1.58f; s.trackRear = 1.58f;
    s.groundClearance = 0.09f; s.wheelRadius = 0.33f; s.wheelWidth = 0.27f;
    s.doorCount = 2; s.rearOpening = RearOpening::Trunk;
    s.cabin = {0.56f, 0.76f, 0.80f, 0.36f, 0.50f, 0.70f, 0.84f, 0.16f, 0.07f, 0.06f};
    s.rearWing = true;
    s.bodyColor = {0.96f, 0.66f, 0.06f, 1};
    s.trimColor = {0.08f, 0.08f, 0.09f, 1};
    s.rimColor = {0.12f, 0.12f, 0.13f, 1};
    return s;
}

// The rear track is wider than the front one, so the rear axle sets the width limit: 1.58 + 0.25 =
// 1.83 against 1.84 * 1.02, about 1.877.
CarBodyPlan SportCar() {
    CarBodyPlan s;
    s.name = "Sport";
    s.style = CarBodyStyle::Sports;
    s.length = 4.45f; s.width = 1.84f; s.height = 1.24f;
    s.wheelbase = 2.50f; s.frontOverhang = 0.98f;
    s.trackFront = 1.56f; s.trackRear = 1.58f;
    s.groundClearance = 0.11f; s.wheelRadius = 0.33f; s.wheelWidth = 0.25f;
    s.doorCount = 2; s.rearOpening = RearOpening::Trunk;
    s.cabin = {0.60f, 0.84f, 0.86f, 0.38f, 0.54f, 0.68f, 0.88f, 0.15f, 0.10f, 0.08f};
    s.bodyColor = {0.10f, 0.30f, 0.78f, 1};
    s.trimColor = {0.09f, 0.09f, 0.10f, 1};
    s.rimColor = {0.80f, 0.80f, 0.82f, 1};
    return s;
}

CarBodyPlan VanCar() {
    CarBodyPlan s;
    s.name = "Van";
    s.style = CarBodyStyle::Van;
    s.length = 4.90f; s.width = 1.90f; s.height = 2.10f;
    s.wheelbase = 3.00f; s.frontOverhang = 0.85f;
    s.trackFront = 1.62f; s.trackRear = 1.62f;
    s.groundClearance = 0.18f; s.wheelRadius = 0.33f; s.wheelWidth = 0.21f;
    s.doorCount = 2; s.rearOpening = RearOpening::BarnDoors;
    s.cabin = {0.92f, 1.10f, 1.10f, 0.16f, 0.27f, 0.99f, 1.0f, 0.05f, 0.07f, 0.03f};
    // The default is true, so a closed load box has to switch it off; BuildGlazing() then leaves
    // out the rear quarter panes.
    s.cargoWindows = false;
    s.bodyColor = {0.92f, 0.92f, 0.90f, 1};
    s.trimColor = {0.20f, 0.20f, 0.21f, 1};
    s.rimColor = {0.55f, 0.56f, 0.58f, 1};
    return s;
}

// Four doors also bring a rear bench, which BuildCabin() adds only for that door count.
CarBodyPlan SuvCar() {
    CarBodyPlan s;
    s.name = "Suv";
    s.style = CarBodyStyle::Suv;
    s.length = 4.80f; s.width = 1.94f; s.height = 1.78f;
    s.wheelbase = 2.85f; s.frontOverhang = 0.92f;
    s.trackFront = 1.64f; s.trackRear = 1.64f;
    s.groundClearance = 0.22f; s.wheelRadius = 0.37f; s.wheelWidth = 0.26f;
    s.doorCount = 4; s.rearOpening = RearOpening::TopHingedTailgate;
    s.cabin = {0.96f, 1.10f, 1.10f, 0.27f, 0.38f, 0.95f, 0.99f, 0.09f, 0.08f, 0.04f};
    s.roofRack = true;
    s.bodyColor = {0.16f, 0.17f, 0.19f, 1};
    s.trimColor = {0.30f, 0.30f, 0.31f, 1};
    s.rimColor = {0.72f, 0.73f, 0.75f, 1};
    return s;
}

struct Field {
    const char* name;
    float CarBodyPlan::*member;
};
constexpr Field kPlanFloats[] = {
    {"length", &CarBodyPlan::length},
    {"width", &CarBodyPlan::width},
    {"height", &CarBodyPlan::height},
    {"wheelbase", &CarBodyPlan::wheelbase},
    {"frontOverhang", &CarBodyPlan::frontOverhang},
    {"trackFront", &CarBodyPlan::trackFront},
    {"trackRear", &CarBodyPlan::trackRear},
    {"groundClearance", &CarBodyPlan::groundClearance},
    {"wheelRadius", &CarBodyPlan::wheelRadius},
    {"wheelWidth", &CarBodyPlan::wheelWidth},
};
struct CabinField {
    const char* name;
    float CarCabinShape::*member;
};
constexpr CabinField kCabinFloats[] = {
    {"noseHeight", &CarCabinShape::noseHeight},
    {"beltHeight", &CarCabinShape::beltHeight},
    {"tailHeight", &CarCabinShape::tailHeight},
    {"windscreenBase", &CarCabinShape::windscreenBase},
    {"roofFront", &CarCabinShape::roofFront},
    {"roofRear", &CarCabinShape::roofRear},
    {"rearWindowBase", &CarCabinShape::rearWindowBase},
    {"roofInset", &CarCabinShape::roofInset},
    {"cornerRadius", &CarCabinShape::cornerRadius},
    {"noseTaper", &CarCabinShape::noseTaper},
};
struct BoolField {
    const char* name;
    bool CarBodyPlan::*member;
};
constexpr BoolField kPlanBools[] = {
    {"spareWheel", &CarBodyPlan::spareWheel},
    {"rearWing", &CarBodyPlan::rearWing},
    {"roofRack", &CarBodyPlan::roofRack},
    {"cargoWindows", &CarBodyPlan::cargoWindows},
};
struct ColorField {
    const char* name;
    Color CarBodyPlan::*member;
};
constexpr ColorField kPlanColors[] = {
    {"bodyColor", &CarBodyPlan::bodyColor},
    {"trimColor", &CarBodyPlan::trimColor},
    {"rimColor", &CarBodyPlan::rimColor},
    {"interiorColor", &CarBodyPlan::interiorColor},
};

// The reader finds a style by comparing the text with ToString() of each entry. A new enumerator
// therefore needs a row here, a case in ToString() and a mention in the reader's error text.
constexpr CarBodyStyle kStyles[] = {CarBodyStyle::Sedan, CarBodyStyle::OffRoad, CarBodyStyle::Race,
                                    CarBodyStyle::Sports, CarBodyStyle::Van, CarBodyStyle::Suv};
constexpr RearOpening kOpenings[] = {RearOpening::Trunk, RearOpening::TopHingedTailgate,
                                     RearOpening::SideHingedTailgate, RearOpening::BarnDoors};

// An absent key counts as success and leaves out as it was, which is how a partial body inherits
// the base values. On failure out is untouched and error names the full path, such as
// "body.cabin.noseHeight".
bool ReadNumber(const JsonValue& obj, const char* key, const std::string& prefix, float& out, std::string& error) {
    const JsonValue* v = obj.Find(key);
    if (!v) return true;
    if (!v->IsNumber() || !std::isfinite(v->AsDouble())) {
        error = prefix + key + ": expected a number";
        return false;
    }
    out = static_cast<float>(v->AsDouble());
    return true;
}

// "#rrggbb" or [r, g, b(, a)] in 0..1.
bool ReadColor(const JsonValue& v, Color& out) {
    if (v.IsString()) {
        std::string s = v.AsString();
        // Exactly '#' and six digits; the short form "#abc" is refused.
        if (s.size() != 7 || s[0] != '#') return false;
        unsigned int rgb = 0;
        for (std::size_t i = 1; i < 7; ++i) {
            char c = s[i];
            // Either letter case is accepted, and -1 marks a character that is not a hex digit.
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            // Each digit shifts the earlier ones up four bits, so "#ff8000" ends as 0xff8000 and
            // splits into 255, 128 and 0, giving about (1, 0.502, 0) with alpha 1.
            rgb = rgb * 16 + static_cast<unsigned int>(d);
        }
        out = Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f);
        return true;
    }
    const auto& a = v.AsArray();
    if (!v.IsArray() || a.size() < 3 || a.size() > 4) return false;
    // Alpha starts at 1, so a three-element array yields an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].IsNumber()) return false;
        c[i] = static_cast<float>(a[i].AsDouble());
        // Phrased as a negated range test so that NaN, which fails both comparisons, is rejected
        // as well.
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace

// These texts are the JSON spelling of the style, used by both the reader and the writer, so
// changing one breaks existing files.
const char* ToString(CarBodyStyle style) {
    switch (style) {
        case CarBodyStyle::Sedan: return "Sedan";
        case CarBodyStyle::OffRoad: return "OffRoad";
        case CarBodyStyle::Race: return "Race";
        case CarBodyStyle::Sports: return "Sports";
        case CarBodyStyle::Van: return "Van";
        case CarBodyStyle::Suv: return "Suv";
    }
    // Reached when the value matches no enumerator, for instance after a cast from an integer.
    return "Sedan";
}

const char* ToString(RearOpening opening) {
    switch (opening) {
        case RearOpening::Trunk: return "Trunk";
        case RearOpening::TopHingedTailgate: return "TopHingedTailgate";
        case RearOpening::SideHingedTailgate: return "SideHingedTailgate";
        case RearOpening::BarnDoors: return "BarnDoors";
    }
    return "Trunk";
}

std::vector<std::string> CarBodyPlan::Validate() const {
    std::vector<std::string> faults;
    auto need = [&](bool ok, const std::string& text) {
        if (!ok) faults.push_back(text);
    };
    for (const auto& f : kPlanFloats)
        need(std::isfinite(this->*f.member) && this->*f.member > 0.0f, std::string(f.name) + " must be a positive number");
    for (const auto& f : kCabinFloats)
        need(std::isfinite(cabin.*f.member) && cabin.*f.member >= 0.0f, std::string("cabin.") + f.name + " must not be negative");
    if (!faults.empty()) return faults;

    need(doorCount == 2 || doorCount == 4, "doorCount must be 2 or 4");
    need(wheelbase + frontOverhang < length, "wheelbase + frontOverhang must be shorter than length");
    need(frontOverhang > wheelRadius, "frontOverhang must exceed wheelRadius");
    need(RearOverhang() > wheelRadius, "the rear overhang (length - wheelbase - frontOverhang) must exceed wheelRadius");
    need(wheelbase > 4.0f * wheelRadius, "wheelbase must exceed four wheel radii");
    need(trackFront + wheelWidth <= width * 1.02f && trackRear + wheelWidth <= width * 1.02f,
         "track + wheelWidth must fit within width");
    need(trackFront > wheelWidth && trackRear > wheelWidth, "track must exceed wheelWidth");
    need(wheelWidth < wheelRadius * 1.5f, "wheelWidth must be under 1.5 wheel radii");
    need(groundClearance < wheelRadius * 1.5f, "groundClearance must be under 1.5 wheel radii");
    const float arch = 2.0f * wheelRadius + 0.04f;
    need(cabin.noseHeight > groundClearance + 0.2f, "cabin.noseHeight must be at least 0.2 above groundClearance");
    need(cabin.beltHeight >= cabin.noseHeight, "cabin.beltHeight must not be below cabin.noseHeight");
    need(cabin.tailHeight > groundClearance + 0.2f, "cabin.tailHeight must be at least 0.2 above groundClearance");
    need(cabin.beltHeight > arch, "cabin.beltHeight must clear the wheel arches (2 wheel radii)");
    need(height > cabin.beltHeight + 0.25f, "height must be at least 0.25 above cabin.beltHeight");
    need(cabin.tailHeight < height, "cabin.tailHeight must be below height");
    need(cabin.windscreenBase > 0.05f && cabin.windscreenBase < cabin.roofFront,
         "cabin.windscreenBase must lie between 0.05 and cabin.roofFront");
    need(cabin.roofFront < cabin.roofRear, "cabin.roofFront must come before cabin.roofRear");
    need(cabin.roofRear <= cabin.rearWindowBase && cabin.rearWindowBase <= 1.0f,
         "cabin.rearWindowBase must lie between cabin.roofRear and 1");
    need(cabin.roofInset < width * 0.3f, "cabin.roofInset must be under 0.3 widths");
    need(cabin.cornerRadius < 0.25f * (cabin.beltHeight - groundClearance) && cabin.cornerRadius < width * 0.2f,
         "cabin.cornerRadius is too large for the body");
    need(cabin.noseTaper < 0.25f, "cabin.noseTaper must be under 0.25");
    return faults;
}

// Built once on first use and returned by reference, so callers may keep it. The list has to match
// the names Preset() accepts, since the gallery dereferences Preset() for each entry without a
// check.
const std::vector<std::string>& CarBodyPlan::PresetNames() {
    static const std::vector<std::string> names{"Velk86_Stock", "ZUV_4x4", "S34_Race", "Sport", "Van", "Suv"};
    return names;
}

// The match is exact and case-sensitive, and each call returns a fresh plan the caller may alter.
std::optional<CarBodyPlan> CarBodyPlan::Preset(std::string_view carType) {
    if (carType == "Velk86_Stock") return Stock86();
    if (carType == "ZUV_4x4") return Zuv4x4();
    if (carType == "S34_Race") return S34Race();
    if (carType == "Sport") return SportCar();
    if (carType == "Van") return VanCar();
    if (carType == "Suv") return SuvCar();
    return std::nullopt;
}

bool ReadCarBodyPlan(const JsonValue& body, CarBodyPlan& inOut, std::string& error) {
    if (!body.IsObject()) {
        error = "body: expected an object";
        return false;
    }
    CarBodyPlan s = inOut;
    if (const JsonValue* v = body.Find("name")) {
        if (!v->IsString()) { error = "body.name: expected a string"; return false; }
        s.name = v->AsString();
    }
    if (const JsonValue* v = body.Find("style")) {
        bool found = false;
        for (CarBodyStyle st : kStyles)
            if (v->IsString() && v->AsString() == ToString(st)) { s.style = st; found = true; }
        if (!found) { error = "body.style: expected one of Sedan, OffRoad, Race, Sports, Van, Suv"; return false; }
    }
    if (const JsonValue* v = body.Find("rearOpening")) {
        bool found = false;
        for (RearOpening o : kOpenings)
            if (v->IsString() && v->AsString() == ToString(o)) { s.rearOpening = o; found = true; }
        if (!found) {
            error = "body.rearOpening: expected one of Trunk, TopHingedTailgate, SideHingedTailgate, BarnDoors";
            return false;
        }
    }
    if (const JsonValue* v = body.Find("doorCount")) {
        if (!v->IsInt()) { error = "body.doorCount: expected a whole number"; return false; }
        s.doorCount = static_cast<int>(v->AsInt());
    }
    for (const auto& f : kPlanFloats)
        if (!ReadNumber(body, f.name, "body.", s.*f.member, error)) return false;
    if (const JsonValue* cabin = body.Find("cabin")) {
        if (!cabin->IsObject()) { error = "body.cabin: expected an object"; return false; }
        for (const auto& f : kCabinFloats)
            if (!ReadNumber(*cabin, f.name, "body.cabin.", s.cabin.*f.member, error)) return false;
    }
    for (const auto& f : kPlanBools)
        if (const JsonValue* v = body.Find(f.name)) {
            if (!v->IsBool()) { error = std::string("body.") + f.name + ": expected true or false"; return false; }
            s.*f.member = v->AsBool();
        }
    for (const auto& f : kPlanColors)
        if (const JsonValue* v = body.Find(f.name))
            if (!ReadColor(*v, s.*f.member)) {
                error = std::string("body.") + f.name + ": expected \"#rrggbb\" or [r, g, b] in 0..1";
                return false;
            }
    auto faults = s.Validate();
    if (!faults.empty()) {
        error = "body: " + faults.front();
        return false;
    }
    inOut = std::move(s);
    return true;
}

JsonValue WriteCarBodyPlan(const CarBodyPlan& s) {
    JsonValue body = JsonValue::MakeObject();
    body.Set("name", s.name);
    body.Set("style", ToString(s.style));
    for (const auto& f : kPlanFloats) body.Set(f.name, s.*f.member);
    body.Set("doorCount", s.doorCount);
    body.Set("rearOpening", ToString(s.rearOpening));
    JsonValue cabin = JsonValue::MakeObject();
    for (const auto& f : kCabinFloats) cabin.Set(f.name, s.cabin.*f.member);
    body.Set("cabin", cabin);
    for (const auto& f : kPlanBools) body.Set(f.name, s.*f.member);
    for (const auto& f : kPlanColors) {
        const Color c = s.*f.member;
        body.Set(f.name, JsonValue::Array{c.r, c.g, c.b, c.a});
    }
    return body;
}

}  // namespace Velk
