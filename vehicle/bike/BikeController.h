#pragma once
// A motorcycle: a car drivetrain (front wheel first, rear wheel second) whose
// balance, weight shift, air control and crash detection live in its
// BikeBalance. Built over any CarController, so the game's own car class can
// ride as a bike: BikeControllerOf<ThatCar>.
#include <type_traits>

#include "platform/core/Time.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"
#include "vehicle/bike/BikeBalance.h"

namespace Velk {

// Found with GetComponent on any bike, whatever car class it is built on.
class IBike {
public:
    virtual ~IBike() = default;
    virtual BikeBalance& Balance() = 0;
    virtual CarController& Car() = 0;
};

template <class CarBase>
class BikeControllerOf : public CarBase, public IBike {
    static_assert(std::is_base_of_v<CarController, CarBase>, "a bike is built on a car drivetrain");

public:
    BikeBalance Bike;

    BikeBalance& Balance() override { return Bike; }
    CarController& Car() override { return *this; }

    Wheel* FrontWheel() const { return !this->Wheels.empty() ? this->Wheels[0].Get() : nullptr; }
    Wheel* RearWheel() const { return this->Wheels.size() > 1 ? this->Wheels[1].Get() : nullptr; }
    bool InCrash() const { return Bike.InCrash; }
    void SetInCrash(bool value) { Bike.InCrash = value; }
    platform::Event<>& OnCrashAction() { return Bike.OnCrashAction; }

    void FixedUpdate() override {
        CarBase::FixedUpdate();
        Bike.Step(*this, platform::Time::FixedDeltaTime());
        if (Bike.WantsRecovery(*this, platform::Time::FixedDeltaTime())) this->ResetVehicle();
    }
    void LateUpdate() override {
        CarBase::LateUpdate();
        Bike.Pose(*this);
    }
    void ResetVehicle() override {
        CarBase::ResetVehicle();
        Bike.Reset(*this);
    }

protected:
    void AwakeCar() override {
        CarBase::AwakeCar();
        Bike.Setup(*this);
    }
};

using BikeController = BikeControllerOf<CarController>;

}  // namespace Velk
