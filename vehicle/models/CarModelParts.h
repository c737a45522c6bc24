#pragma once
// What the car model builder hands back: handles to the pieces other systems
// drive (wheels, steering wheel, lamps) or break off (doors, hood, bumpers,
// glass). Points and axes are in the car's model space (see CarBodyPlan.h).
#include <array>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"

namespace Velk {

enum class CarSide { Left, Right, Centre };

enum class CarPartKind { Door, Hood, Trunk, Tailgate, FrontBumper, RearBumper };

// A part that swings on a hinge before it tears off. Its object's origin is on
// the hinge. Turning it by a positive angle about `axis` (left-handed, as
// Quaternion::AngleAxis turns) opens it; `minAngle`..`maxAngle` is its travel.
struct CarHingedPart {
    CarPartKind kind = CarPartKind::Door;
    CarSide side = CarSide::Centre;
    bool front = true;  // doors: the front pair
    std::string name;
    platform::Ref<platform::Transform> transform;
    platform::Ref<platform::MeshFilter> mesh;
    platform::Vector3 anchor;
    platform::Vector3 axis;
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float mass = 0.0f;  // kg
};

// A body panel that stays on the car and dents.
struct CarBodyPanel {
    std::string name;
    platform::Ref<platform::Transform> transform;
    platform::Ref<platform::MeshFilter> mesh;
};

enum class CarGlassKind { Windscreen, RearWindow, SideWindow };

struct CarGlassPart {
    CarGlassKind kind = CarGlassKind::SideWindow;
    CarSide side = CarSide::Centre;
    std::string name;
    platform::Ref<platform::Transform> transform;
    platform::Ref<platform::MeshRenderer> renderer;
};

enum class CarLampKind { HeadLight, TailLight, BrakeLight, ReverseLight };

// A lamp lens with its own emissive material; `onEmission` is its lit colour
// (the lamp is built dark unless it is a tail light, which glows dimly).
struct CarLampPart {
    CarLampKind kind = CarLampKind::HeadLight;
    CarSide side = CarSide::Left;
    std::string name;
    platform::Ref<platform::Transform> transform;
    platform::Ref<platform::MeshRenderer> renderer;
    platform::Color onEmission;
};

// Index order of CarModelParts::wheels.
enum class CarWheelIndex { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

// A road wheel. Its object sits at the wheel centre with the axle along local
// X; set its world pose from the wheel collider and the tyre, rim and hub
// below it follow.
struct CarWheelPart {
    std::string name;
    bool front = true;
    bool left = true;
    platform::Ref<platform::Transform> transform;
    platform::Vector3 position;  // centre at rest
    float radius = 0.3f;
    float width = 0.2f;
};

struct CarModelParts {
    platform::Ref<platform::Transform> root;
    platform::Ref<platform::Transform> body;  // parent of the panels, openings, glass and lamps
    std::vector<CarBodyPanel> panels;
    std::vector<CarHingedPart> hinged;
    std::vector<CarGlassPart> glass;
    std::vector<CarLampPart> lamps;
    std::array<CarWheelPart, 4> wheels;
    platform::Ref<platform::Transform> cabin;
    // Turns about its local Z axis (the column).
    platform::Ref<platform::Transform> steeringWheel;
    std::vector<platform::Ref<platform::Transform>> seats;
    // The shell's box in model space: panels, openings, glass and lamps
    // (mirrors, wing, rack and spare wheel left out), as the plan's
    // length, width and height measure it.
    platform::Bounds bodyBounds;
    int vertexCount = 0;  // every mesh the builder made

    const CarHingedPart* FindHinged(CarPartKind kind, CarSide side = CarSide::Centre, bool front = true) const;
    const CarWheelPart& Wheel(CarWheelIndex i) const { return wheels[static_cast<std::size_t>(i)]; }
};

}  // namespace Velk
