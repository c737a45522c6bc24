#pragma once
// A motorcycle type as read from content/cars/<type>.json: the car file's
// mass, wheels (front and rear axle), engine, steering and gearbox, plus the
// "Bike" object: its shape and its balance tuning.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "vehicle/bike/BikeConfig.h"
#include "vehicle/cars/CarDescription.h"

namespace Velk {

// Model space as the cars': origin on the ground between the wheels, +Z forward.
struct BikePlan {
    float wheelbase = 1.40f;
    float frontWheelRadius = 0.30f;
    float rearWheelRadius = 0.31f;
    float frontTyreWidth = 0.12f;
    float rearTyreWidth = 0.18f;
    float rake = 24.0f;           // degrees the steering axis leans back
    float swingArmLength = 0.58f;
    float seatHeight = 0.82f;
    // Per second: how fast the brakes bite (a bike's are quicker than a car's).
    float brakeSpeed = 2.0f;
    platform::Color bodyColor{0.78f, 0.12f, 0.10f, 1.0f};
    platform::Color trimColor{0.12f, 0.12f, 0.13f, 1.0f};
    platform::Color riderColor{0.16f, 0.20f, 0.34f, 1.0f};
    // Centre of mass while the rider leans over the tank / back over the tail.
    platform::Vector3 frontCom{0.0f, 0.60f, 0.30f};
    platform::Vector3 rearCom{0.0f, 0.66f, -0.35f};
};

struct BikeDescription {
    CarDescription car;
    BikeConfig balance;
    BikePlan plan;

    static std::optional<BikeDescription> FromJson(const platform::JsonValue& json, std::string_view type,
                                                   const std::string& source, std::vector<std::string>* errors = nullptr);
    static std::optional<BikeDescription> Load(std::string_view type);
    // The motorcycles shipped with the game, after the cars.
    static const std::vector<std::string>& BikeTypes();
    static bool IsBike(std::string_view type);
};

}  // namespace Velk
