#pragma once
// Shipped cars built from content/cars on a flat 200 x 1200 m ground, driven
// by a TestDriver whose pedals the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "progress/SaveController.h"
#include "game/tools/TestDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"
#include "vehicle/cars/CarTemplates.h"

namespace car_driving {

using platform::Quaternion;
using platform::Vector3;
using Velk::CarController;
using Velk::CarTemplates;

constexpr float kStep = 0.02f;

// Drive tyres with half their forward grip: full throttle spins them.
inline void PutOnIce(CarController& car, bool driveWheelsOnly = true) {
    for (const auto& w : car.Wheels) {
        if (driveWheelsOnly && !w->DriveWheel) continue;
        auto* c = w->GetWheelCollider();
        auto f = c->ForwardFriction();
        f.extremumValue = 0.5f;
        f.asymptoteValue = 0.4f;
        c->SetForwardFriction(f);
    }
}

// Holds the body at a set velocity in its own frame (no yaw), so the car's
// steps see one speed and one slide angle.
inline void HoldVelocity(CarController& car, Vector3 localVelocity) {
    auto* rb = car.RB();
    rb->SetVelocity(car.GetTransform().TransformDirection(localVelocity));
    rb->SetAngularVelocity(Vector3::zero);
}

class CarDriving : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        platform::Preferences::UseInMemory();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        for (int i = 0; i < 6; ++i) {
            auto& g = platform::GameObject::Create("Ground");
            g.GetTransform().SetPosition({0, -0.5f, -100.0f + 200.0f * i});
            g.AddComponent<platform::BoxCollider>().SetSize({200, 1, 200});
        }
    }

    CarController& Spawn(const std::string& type = "Velk86_Stock", bool running = false,
                         Quaternion rotation = Quaternion::identity, Vector3 at = {0, 0.02f, 0}) {
        auto t = CarTemplates::Make(type, {running, false});
        EXPECT_TRUE(t.has_value());
        auto& root = platform::Instantiate(*t, at, rotation);
        driver = &root.AddComponent<Game::TestDriver>();
        auto* car = root.GetComponent<CarController>();
        car->CarControl = driver;
        return *car;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.Tick(kStep);
    }

    static Game::TestDriver& DriverOf(CarController& car) { return *car.GetComponent<Game::TestDriver>(); }

    // Full throttle until `kmh` or `seconds`; returns the speed reached, km/h.
    float AccelerateTo(CarController& car, float kmh, float seconds = 30.0f) {
        DriverOf(car).throttle = 1.0f;
        for (int i = 0; i < static_cast<int>(seconds / kStep) && car.CurrentSpeed() * 3.6f < kmh; ++i) world.Tick(kStep);
        return car.CurrentSpeed() * 3.6f;
    }

    platform::World world;
    Game::TestDriver* driver = nullptr;
};

}  // namespace car_driving
