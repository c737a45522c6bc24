/*
 * Derives the positions and outlines of a car body from its plan, so that separately built panels
 * meet. The constructor fixes the stations in dependency order: axles and ends first, then arches,
 * cabin, doors and heights. The const functions evaluate the outlines from those stored values.
 * The z axis points forward, with zero midway between the axles.
 */
#include "vehicle/models/CarBodyLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace Velk {

using platform::Mathf;

namespace {
constexpr float kTaperLength = 0.55f;  // how far from each end the plan-view taper reaches
}  // namespace

CarBodyLayout::CarBodyLayout(const CarBodyPlan& plan) : plan_(plan) {
    const CarBodyPlan& s = plan_;
    const CarCabinShape& c = s.cabin;
    zFrontAxle = s.wheelbase * 0.5f;
    zRearAxle = -s.wheelbase * 0.5f;
    zFront = zFrontAxle + s.frontOverhang;
    zRear = zRearAxle - s.RearOverhang();
    const bool chunky = s.style == CarBodyStyle::OffRoad || s.style == CarBodyStyle::Van;
    bumperDepth = chunky ? 0.16f : 0.12f;
    zFrontFace = zFront - bumperDepth * 0.5f;
    zRearFace = zRear + bumperDepth * 0.5f;
    // Tyre to arch at rest: low cars run tight arches.
    const bool low = s.style == CarBodyStyle::Race || s.style == CarBodyStyle::Sports;
    archRadius = s.wheelRadius + (low ? 0.05f : 0.08f);

    zCowl = Station(c.windscreenBase);
    zRoofFront = Station(c.roofFront);
    zRoofRear = Station(c.roofRear);
    zRearWindowBase = std::max(Station(c.rearWindowBase), zRearFace);

    const float frontArchRear = zFrontAxle - archRadius;
    const float rearArchFront = zRearAxle + archRadius;
    zDoorFront = std::min(zCowl, frontArchRear - 0.02f);
    // The rear block starts ahead of the rear window base and the rear arch, and is at least 0.35
    // long. The next line then moves it back if needed to leave 0.6 for the doors.
    zBodyRearFront = std::max({zRearWindowBase, rearArchFront + 0.02f, zRearFace + 0.35f});
    zBodyRearFront = std::min(zBodyRearFront, zDoorFront - 0.6f);
    if (s.doorCount == 4) {
        zDoorRear = zBodyRearFront;
        zDoorSplit = zDoorFront - 0.53f * (zDoorFront - zDoorRear);
    } else {
        // Two doors take 70% of the opening, within 0.9 to 1.3. From 0.9 to -1.1 that is 1.4, cut
        // to 1.3, so the door ends at -0.4 and the quarter panel fills the remaining 0.7.
        const float doorLength = Mathf::Clamp(0.7f * (zDoorFront - zBodyRearFront), 0.9f, 1.3f);
        zDoorRear = std::max(zBodyRearFront, zDoorFront - doorLength);
        zDoorSplit = zDoorRear;
    }

    sillY = s.groundClearance + 0.05f;
    floorTop = sillY + 0.09f;
    bumperBottom = s.groundClearance + 0.04f;
    const float bumperHeight = chunky ? 0.22f : (s.style == CarBodyStyle::Race ? 0.15f : 0.18f);
    bumperTop = std::min(bumperBottom + bumperHeight, c.noseHeight - 0.18f);
    roofCrown = std::min(0.035f, 0.1f * (s.height - c.beltHeight));
    // Lowered by the crown, so the middle of the arched roof ends up exactly at the plan's height.
    roofEdgeY = s.height - roofCrown;
    cabinHalfWidth = s.width * 0.5f - doorThickness * 0.5f;
}

float CarBodyLayout::HalfWidth(float z) const {
    const float half = plan_.width * 0.5f;
    const float intoEnd = std::max(z - (zFront - kTaperLength), (zRear + kTaperLength) - z);
    // Zero outside the end zones and 1 at the very ends. Squaring it starts the taper without a
    // kink: a noseTaper of 0.2 leaves 95% of the width halfway in and 80% at the end.
    const float t = Mathf::Clamp01(intoEnd / kTaperLength);
    return half * (1.0f - plan_.cabin.noseTaper * t * t);
}

float CarBodyLayout::Bottom(float z) const {
    float y = plan_.groundClearance;
    const float top = plan_.wheelRadius + archRadius;
    for (float axle : {zFrontAxle, zRearAxle}) {
        const float d = (z - axle) / archRadius;
        // Half an ellipse over each axle, peaking at wheelRadius + archRadius. With radii 0.35 and
        // 0.43 and clearance 0.15, the peak is 0.78, and at d = 0.6 the height is 0.654. The range
        // test also keeps the root's argument positive.
        if (std::fabs(d) < 1.0f) y = std::max(y, plan_.groundClearance + (top - plan_.groundClearance) * std::sqrt(1.0f - d * d));
    }
    return y;
}

float CarBodyLayout::HoodLine(float z) const {
    const CarCabinShape& c = plan_.cabin;
    if (z <= zCowl) return std::max(c.beltHeight, ArchClearance(z));
    const float t = Mathf::Clamp01((zFront - z) / std::max(zFront - zCowl, 0.01f));
    // The curve is flat at t = 1, so the hood runs into the belt at the cowl without a crease.
    // Halfway along, it has made 75% of the rise.
    return std::max(c.noseHeight + (c.beltHeight - c.noseHeight) * (2.0f * t - t * t), ArchClearance(z));
}

float CarBodyLayout::DeckLine(float z) const {
    const CarCabinShape& c = plan_.cabin;
    if (z >= zRearWindowBase) return std::max(c.beltHeight, ArchClearance(z));
    const float t = Mathf::Clamp01((zRearWindowBase - z) / std::max(zRearWindowBase - zRear, 0.01f));
    return std::max(c.beltHeight + (c.tailHeight - c.beltHeight) * (2.0f * t - t * t), ArchClearance(z));
}

float CarBodyLayout::ArchClearance(float z) const {
    return Bottom(z) + 0.05f + std::max(hoodThickness, lidThickness);
}

float CarBodyLayout::GreenhouseTop(float z) const {
    const float belt = plan_.cabin.beltHeight;
    if (z >= zCowl || z <= zRearWindowBase) return belt;
    // Straight slopes, matching the straight pillars at the windscreen and rear window. The 0.01
    // floor avoids dividing by zero.
    if (z > zRoofFront) return belt + (roofEdgeY - belt) * (zCowl - z) / std::max(zCowl - zRoofFront, 0.01f);
    if (z >= zRoofRear) return roofEdgeY;
    return belt + (roofEdgeY - belt) * (z - zRearWindowBase) / std::max(zRoofRear - zRearWindowBase, 0.01f);
}

float CarBodyLayout::GlassX(float y) const {
    const float belt = plan_.cabin.beltHeight;
    // Clamped, so heights below the belt or above the roof edge use the nearest of the two widths.
    const float t = Mathf::Clamp01((y - belt) / std::max(roofEdgeY - belt, 0.01f));
    return cabinHalfWidth - plan_.cabin.roofInset * t;
}

}  // namespace Velk
