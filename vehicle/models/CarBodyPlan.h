#pragma once
// The numbers a car's procedural model is built from. A car's JSON carries
// them in its "body" object (field names as below); Preset() holds the six
// stock cars' values.
//
// Model space: origin on the ground plane, centred across the car and midway
// between the axles; +X right, +Y up, +Z forward. Wheel centres sit at
// (+-track/2, wheelRadius, +-wheelbase/2). Lengths in metres.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/storage/Json.h"

namespace Velk {

enum class CarBodyStyle { Sedan, OffRoad, Race, Sports, Van, Suv };

// How the back of the car opens.
enum class RearOpening {
    Trunk,               // lid on the rear deck, hinged at its front edge
    TopHingedTailgate,   // upright tailgate hinged at the roof
    SideHingedTailgate,  // upright tailgate hinged on its left edge
    BarnDoors,           // two upright doors hinged at the outer edges
};

// Side profile and section of the body. Stations along the car are fractions
// of the body length from the front end (0) to the rear end (1); heights are
// metres above the ground.
struct CarCabinShape {
    float noseHeight = 0.80f;      // body top at the front end (hood leading edge)
    float beltHeight = 0.95f;      // window sills, hood rear edge
    float tailHeight = 0.95f;      // body top at the rear end
    float windscreenBase = 0.30f;  // hood meets the windscreen
    float roofFront = 0.45f;       // top of the windscreen
    float roofRear = 0.72f;        // top of the rear window
    float rearWindowBase = 0.82f;  // bottom of the rear window; 1 for an upright back
    float roofInset = 0.10f;       // each side: how much narrower the roof is than the body
    float cornerRadius = 0.08f;    // rounding of the body's long edges
    float noseTaper = 0.06f;       // plan-view narrowing at the front and rear ends (fraction of width)
};

struct CarBodyPlan {
    std::string name = "Car";  // the car type, e.g. "Velk86_Stock"
    CarBodyStyle style = CarBodyStyle::Sedan;

    float length = 4.2f;  // bumper to bumper
    float width = 1.65f;  // body, mirrors excluded
    float height = 1.40f; // ground to roof (rack and wing excluded)
    float wheelbase = 2.45f;
    float frontOverhang = 0.85f;  // front axle to front end; the rear overhang is what is left
    float trackFront = 1.40f;     // wheel centre to wheel centre
    float trackRear = 1.40f;
    float groundClearance = 0.16f;
    float wheelRadius = 0.30f;
    float wheelWidth = 0.19f;

    int doorCount = 4;  // side doors: 2 or 4
    RearOpening rearOpening = RearOpening::Trunk;
    CarCabinShape cabin;

    bool spareWheel = false;     // carried on the tailgate
    bool rearWing = false;
    bool roofRack = false;
    bool cargoWindows = true;    // false: solid panels behind the doors (a van's load box)

    platform::Color bodyColor{0.80f, 0.12f, 0.10f, 1.0f};
    platform::Color trimColor{0.12f, 0.12f, 0.13f, 1.0f};  // bumpers, mirrors, wing, rack
    platform::Color rimColor{0.75f, 0.76f, 0.78f, 1.0f};
    platform::Color interiorColor{0.20f, 0.19f, 0.18f, 1.0f};

    float RearOverhang() const { return length - wheelbase - frontOverhang; }

    // Problems that would make a broken model, one text per fault naming the
    // field; empty when the plan can be built.
    std::vector<std::string> Validate() const;

    // The six stock cars by type name ("Velk86_Stock", "ZUV_4x4", "S34_Race",
    // "Sport", "Van", "Suv"); nullopt for any other name.
    static std::optional<CarBodyPlan> Preset(std::string_view carType);
    static const std::vector<std::string>& PresetNames();
};

// Reads a "body" object over `base` (absent fields keep base's values).
// False with a message naming the field when a field has the wrong type or
// the result fails Validate().
bool ReadCarBodyPlan(const platform::JsonValue& body, CarBodyPlan& inOut, std::string& error);
// The plan as a "body" object, every field written.
platform::JsonValue WriteCarBodyPlan(const CarBodyPlan& plan);

const char* ToString(CarBodyStyle style);
const char* ToString(RearOpening opening);

}  // namespace Velk
