#pragma once
// Where things go on a car body: stations along the car, the side profile,
// the plan-view taper and the wheel arches, all derived from a CarBodyPlan.
// Positions are in model space (see CarBodyPlan.h).
#include "vehicle/models/CarBodyPlan.h"

namespace Velk {

class CarBodyLayout {
public:
    explicit CarBodyLayout(const CarBodyPlan& plan);

    const CarBodyPlan& Plan() const { return plan_; }

    // z of a station given as a fraction of the length from the front.
    float Station(float fraction) const { return zFront - fraction * plan_.length; }

    // Half the body's width at z (narrower towards the ends).
    float HalfWidth(float z) const;
    // Lowest body point at z: the ground clearance, raised over the wheels.
    float Bottom(float z) const;
    // Lowest top a panel over the arches may have (a bulge over low cars' wheels).
    float ArchClearance(float z) const;
    // Top of the hood and front wings ahead of the windscreen (the belt behind it).
    float HoodLine(float z) const;
    // Top of the rear deck behind the rear window (the belt ahead of it).
    float DeckLine(float z) const;
    // The roof line over the cabin: the belt at the windscreen base and the
    // rear window base, the roof edge between.
    float GreenhouseTop(float z) const;
    // Outer x of the side glass at height y (the cabin leans in towards the roof).
    float GlassX(float y) const;

    bool UprightBack() const { return plan_.rearOpening != RearOpening::Trunk; }

    float zFront = 0, zRear = 0;          // bumper faces
    float zFrontFace = 0, zRearFace = 0;  // body ends behind the bumpers
    float zFrontAxle = 0, zRearAxle = 0;
    float archRadius = 0;  // wheel arch half-length
    float zCowl = 0, zRoofFront = 0, zRoofRear = 0, zRearWindowBase = 0;
    float zDoorFront = 0, zDoorSplit = 0, zDoorRear = 0;  // split only with 4 doors
    float zBodyRearFront = 0;  // front of the rear body block
    float sillY = 0, floorTop = 0;
    float bumperBottom = 0, bumperTop = 0, bumperDepth = 0;
    float roofEdgeY = 0, roofCrown = 0;
    float hoodThickness = 0.035f, lidThickness = 0.035f, doorThickness = 0.045f;
    float panelThickness = 0.035f, glassThickness = 0.012f, roofThickness = 0.045f;
    float pillarWidth = 0.075f;
    float lampStripWidth = 0.11f;  // rear corner lamps beside an upright tailgate
    float cabinHalfWidth = 0;      // side glass at the belt

private:
    CarBodyPlan plan_;
};

}  // namespace Velk
