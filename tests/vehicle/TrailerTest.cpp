// Towing: a two-wheeled trailer parked behind a car is found by its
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

using namespace Velk;
using namespace car_driving;

namespace {

constexpr float kTrailerMass = 250.0f;

class Towing : public CarDriving {
protected:
    void SetUp() override {
        CarDriving::SetUp();
        platform::Layers::EnsureLoaded();
        car = &Spawn("Velk86_Stock", true);
        // The tow ball just inside the car's rear, where its body collider ends.
        float rear = 0.0f;
        for (auto* box : car->GetComponentsInChildren<platform::BoxCollider>())
            rear = std::min(rear, box->Center().z - box->Size().z * 0.5f);
        auto& ball = platform::GameObject::Create("Tow ball", &car->GetTransform());
        ball.GetTransform().SetLocalPosition({0, 0.45f, rear + 0.05f});
        car->TrailerConnectorPosition = &ball.GetTransform();
        car->TrailerConnectorMask = 1 << platform::Layers::NameToLayer("Trigger");
        trailer = &MakeTrailer({0, 0.05f, rear - 0.3f - 2.0f});
    }

    // A 250 kg box on two wheels, its coupling 2 m ahead of its axle and
    // 0.3 m behind the tow ball, resting on a stand at the nose.
    TrailerController& MakeTrailer(Vector3 at) {
        platform::Template trailerTemplate{"Trailer", [](platform::GameObject& root) { BuildTrailer(root); }};
        return *platform::Instantiate(trailerTemplate, at, Quaternion::identity).GetComponent<TrailerController>();
    }

    static void BuildTrailer(platform::GameObject& root) {
        auto& rb = root.AddComponent<platform::Rigidbody>();
        rb.SetMass(kTrailerMass);
        rb.SetCenterOfMass({0, 0.5f, 0.3f});
        auto& body = platform::GameObject::Create("Body", &root.GetTransform());
        body.AddComponent<platform::BoxCollider>().SetSize({1.6f, 0.6f, 2.6f});
        body.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube({1.6f, 0.6f, 2.6f}));
        body.AddComponent<platform::MeshRenderer>();
        body.GetTransform().SetLocalPosition({0, 0.8f, 0.2f});
        auto& coupling = platform::GameObject::Create("Coupling", &root.GetTransform());
        coupling.GetTransform().SetLocalPosition({0, 0.45f, 2.0f});
        coupling.SetLayer(platform::Layers::NameToLayer("Trigger"));
        auto& trigger = coupling.AddComponent<platform::SphereCollider>();
        trigger.SetRadius(0.6f);
        trigger.SetIsTrigger(true);
        auto& stand = platform::GameObject::Create("Stand", &root.GetTransform());
        stand.GetTransform().SetLocalPosition({0, 0.2f, 1.8f});
        stand.AddComponent<platform::BoxCollider>().SetSize({0.15f, 0.4f, 0.15f});

        auto& t = root.AddComponent<TrailerController>();
        t.VehicleName = "Trailer";
        t.TrailerConnectorPosition = &coupling.GetTransform();
        t.TrailerSupportObject = &stand;
        t.DisconnectedSupportPosition = {0, 0.2f, 1.8f};
        t.ConnectedSupportPosition = {0, 0.55f, 1.8f};
        for (float x : {-0.85f, 0.85f}) {
            auto& go = platform::GameObject::Create(x < 0 ? "Left wheel" : "Right wheel", &root.GetTransform());
            go.GetTransform().SetLocalPosition({x, 0.33f, 0});
            auto& wc = go.AddComponent<platform::WheelCollider>();
            wc.SetRadius(0.33f);
            wc.SetMass(15.0f);
            wc.SetSuspensionDistance(0.2f);
            wc.SetCenter({0, 0.15f, 0});
            wc.SetSuspensionSpring({18000.0f, 1500.0f, 0.5f});
            auto& wheel = go.AddComponent<Wheel>();
            wheel.MaxBrakeTorque = 800.0f;
            t.Wheels.emplace_back(&wheel);
        }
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
