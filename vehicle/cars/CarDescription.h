#pragma once
// Everything a car type is built from, as read from content/cars/<CarType>.json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/WheelCollider.h"
#include "platform/storage/Json.h"
#include "vehicle/CarController.h"
#include "vehicle/models/CarBodyPlan.h"

namespace Velk {

struct AxleDescription {
    float spring = 35000.0f;   // N/m per wheel
    float damper = 3500.0f;    // N·s/m per wheel
    bool drive = false;
    float steerPercent = 0.0f;
    float maxBrakeTorque = 1500.0f;  // N·m per wheel
    bool handBrake = false;
    float antiRollBar = 0.0f;
};

struct WheelsDescription {
    float mass = 20.0f;
    float suspensionDistance = 0.2f;
    float targetPosition = 0.5f;
    float dampingRate = 0.25f;
    float forceAppPointDistance = 0.0f;
    float maxSuspensionWheelAngle = 4.0f;
    float health = 100.0f;
    platform::WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    platform::WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    AxleDescription front;
    AxleDescription rear;
};

struct CarDescription {
    std::string carType;       // the file's name, e.g. "Velk86_Stock"
    std::string vehicleName;   // identity in saves and prices
    float mass = 1200.0f;      // kg
    platform::Vector3 centerOfMass{0.0f, 0.5f, 0.0f};  // model space
    float dragArea = 0.65f;    // Cd·A, m²
    float rollingResistance = 0.012f;
    float engineHealth = 100.0f;
    float startEngineDellay = 0.5f;
    float steerWheelMaxAngle = 450.0f;
    CarBodyPlan body;
    WheelsDescription wheels;
    CarController::EngineConfig engine;
    CarController::SteerConfig steer;
    CarController::GearboxConfig gearbox;

    // Parses a car file's tree. Every error names `source` and the field;
    // nullopt when anything is wrong (errors are logged).
    static std::optional<CarDescription> FromJson(const platform::JsonValue& json, std::string_view carType,
                                                  const std::string& source, std::vector<std::string>* errors = nullptr);
    // content/cars/<carType>.json.
    static std::optional<CarDescription> Load(std::string_view carType);
    // The six car types shipped with the game.
    static const std::vector<std::string>& CarTypes();
};

}  // namespace Velk
