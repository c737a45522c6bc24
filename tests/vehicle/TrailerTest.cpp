// Towing: the game's two-wheeled trailer parked behind a car is found by its
// coupling trigger, coupled with the trailer key, pulled in to the tow ball,
// towed, and left standing with its brakes on when uncoupled; a coupling
// that breaks lets the car go.
#include "tests/vehicle/CarDrivingFixture.h"

#include "platform/physics/Joint.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Template.h"
#include "platform/physics/Layers.h"
#include "vehicle/TrailerController.h"
#include "vehicle/TrailerTemplate.h"

using namespace Velk;
using namespace car_driving;

namespace {

class Towing : public CarDriving {
protected:
    void SetUp() override {
        CarDriving::SetUp();
        platform::Layers::EnsureLoaded();
        car = &Spawn("Velk86_Stock", true);
        const platform::Transform& ball = TrailerTemplate::FitTowBall(*car);
        // The game's trailer, its coupling 0.3 m behind the tow ball, resting on its stand.
        const Vector3 at{0, 0.05f, ball.LocalPosition().z - 0.3f - TrailerTemplate::kCouplingAhead};
        trailer = platform::Instantiate(TrailerTemplate::Make(), at, Quaternion::identity).GetComponent<TrailerController>();
    }

    float CouplingGap() const {
        return Vector3::Distance(car->TrailerConnectorPosition->Position(), trailer->TrailerConnectorPosition->Position());
    }

    CarController* car = nullptr;
    TrailerController* trailer = nullptr;
};

}  // namespace

TEST_F(Towing, CouplesTowsAndUncouples) {
    int coupleEvents = 0;
    car->OnConnectTrailer.Subscribe([&] { ++coupleEvents; });
    Run(1.0f);
    ASSERT_TRUE(car->CanConnectTrailer) << "gap " << CouplingGap() << " m";
    ASSERT_EQ(car->NearestTrailer.Get(), trailer);

    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(coupleEvents, 1);
    EXPECT_EQ(car->ConnectedTrailer.Get(), trailer);
    EXPECT_EQ(trailer->ConnectedToCar(), car);
    ASSERT_NE(trailer->GetConfigurableJoint(), nullptr);
    EXPECT_EQ(trailer->SupportTargetPos(), trailer->ConnectedSupportPosition);
    const float startGap = CouplingGap();
    EXPECT_GT(startGap, 0.1f);

    // Pulled in to the ball, and the stand raised.
    Run(3.0f);
    EXPECT_LT(CouplingGap(), 0.05f);
    EXPECT_FALSE(trailer->AfterJointCreate());
    EXPECT_EQ(trailer->GetConfigurableJoint()->LinearLimit().limit, 0.0f);
    EXPECT_LT(Vector3::Distance(trailer->TrailerSupportObject->GetTransform().LocalPosition(), trailer->ConnectedSupportPosition),
              1e-3f);

    // Towed: the trailer follows the car, held at the ball, its brakes off.
    const Vector3 parked = trailer->GetTransform().Position();
    driver->throttle = 0.6f;
    float widestGap = 0.0f;
    for (int i = 0; i < 150; ++i) {
        world.Tick(kStep);
        widestGap = std::max(widestGap, CouplingGap());
    }
    driver->throttle = 0.0f;
    EXPECT_GT(trailer->GetTransform().Position().z - parked.z, 5.0f);
    EXPECT_LT(widestGap, 0.1f);
    for (const auto& w : trailer->Wheels) EXPECT_EQ(w->CurrentBrakeTorque(), 0.0f);

    // Brought to a stop and uncoupled: the trailer stands with its brakes on.
    driver->brake = 1.0f;
    for (int i = 0; i < 300 && car->CurrentSpeed() > 0.3f; ++i) world.Tick(kStep);
    driver->brake = 0.0f;
    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(coupleEvents, 2);
    EXPECT_EQ(car->ConnectedTrailer.Get(), nullptr);
    EXPECT_EQ(trailer->ConnectedToCar(), nullptr);
    Run(0.1f);
    EXPECT_EQ(trailer->GetConfigurableJoint(), nullptr);
    EXPECT_EQ(trailer->SupportTargetPos(), trailer->DisconnectedSupportPosition);
    for (const auto& w : trailer->Wheels) EXPECT_EQ(w->CurrentBrakeTorque(), w->MaxBrakeTorque);
    const Vector3 dropped = trailer->GetTransform().Position();
    driver->throttle = 0.6f;
    Run(2.0f);
    EXPECT_GT(CouplingGap(), 3.0f) << "the car drove off alone";
    EXPECT_LT(Vector3::Distance(trailer->GetTransform().Position(), dropped), 0.5f);
    // Out of reach, the trailer key finds nothing to couple.
    EXPECT_FALSE(car->CanConnectTrailer);
    EXPECT_EQ(car->NearestTrailer.Get(), nullptr);
    car->TryConnectDisconnectTrailer();
    EXPECT_EQ(coupleEvents, 2);
    EXPECT_EQ(car->ConnectedTrailer.Get(), nullptr);
}

TEST_F(Towing, ABrokenCouplingLetsTheCarGo) {
    Run(1.0f);
    ASSERT_TRUE(car->CanConnectTrailer);
    car->TryConnectDisconnectTrailer();
    Run(3.0f);
    ASSERT_NE(trailer->GetConfigurableJoint(), nullptr);
    ASSERT_LT(CouplingGap(), 0.05f);
    // A worn coupling: gives at a hard pull of the 250 kg trailer.
    trailer->GetConfigurableJoint()->SetBreakForce(400.0f);
    driver->throttle = 1.0f;
    for (int i = 0; i < 150 && trailer->GetConfigurableJoint(); ++i) world.Tick(kStep);
    ASSERT_EQ(trailer->GetConfigurableJoint(), nullptr) << "the coupling broke";
    Run(0.1f);
    EXPECT_EQ(car->ConnectedTrailer.Get(), nullptr);
    EXPECT_EQ(trailer->ConnectedToCar(), nullptr);
    for (const auto& w : trailer->Wheels) EXPECT_EQ(w->CurrentBrakeTorque(), w->MaxBrakeTorque);
    Run(2.0f);
    EXPECT_GT(CouplingGap(), 3.0f);
}
