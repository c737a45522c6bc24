// Pairs whose nature is less common: two triggers meeting when one of them moves
// with a body, and pairs whose layers change while the colliders already overlap.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Layers.h"

using namespace platform;
using phystest::PhysicsFixture;
using phystest::Probe;

namespace {

// How the moving trigger travels through the static trigger zone.
enum class Carrier { FallingBody, KinematicBody, ChildOfSolidBody };

struct TriggerPairCase {
    const char* name;
    Carrier carrier;
    friend void PrintTo(const TriggerPairCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerAgainstTrigger : public PhysicsFixture, public ::testing::WithParamInterface<TriggerPairCase> {};

TEST_P(TriggerAgainstTrigger, EntersAndExitsOnceOnBothSides) {
    const Carrier carrier = GetParam().carrier;
    auto& zone = StaticBox({0, 5, 0}, {4, 1, 4});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneProbe = zone.AddComponent<Probe>();

    auto& mover = GameObject::Create("mover");
    mover.GetTransform().SetPosition({0, 8, 0});
    auto& body = mover.AddComponent<Rigidbody>();
    auto& moverProbe = mover.AddComponent<Probe>();
    GameObject* sensorObject = &mover;
    if (carrier == Carrier::ChildOfSolidBody) {
        // The body's own solid part is a small box well above the sensor, so it
        // meets the zone separately.
        mover.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
        body.SetUseGravity(false);
        sensorObject = &GameObject::Create("sensor", &mover.GetTransform());
        sensorObject->GetTransform().SetLocalPosition({0, -1.5f, 0});
        sensorObject->AddComponent<Probe>();
    }
    auto& sensor = sensorObject->AddComponent<SphereCollider>();
    sensor.SetRadius(0.25f);
    sensor.SetIsTrigger(true);
    if (carrier == Carrier::KinematicBody) body.SetIsKinematic(true);

    // Down through the zone and out below it.
    for (int i = 0; i < 150; ++i) {
        if (carrier != Carrier::FallingBody) body.MovePosition(mover.GetTransform().Position() + Vector3{0, -0.1f, 0});
        Step();
    }
    ASSERT_LT(sensor.GetTransform().Position().y, 3.0f);

    // The solid part meets the zone too: one more pair on the zone's side and on the body's.
    const int pairs = carrier == Carrier::ChildOfSolidBody ? 2 : 1;
    EXPECT_EQ(zoneProbe.tEnter, pairs);
    EXPECT_EQ(zoneProbe.tExit, pairs);
    EXPECT_GE(zoneProbe.tStay, 1);
    EXPECT_EQ(moverProbe.tEnter, pairs);  // the body's object hears all its colliders
    EXPECT_EQ(moverProbe.tExit, pairs);
    if (sensorObject != &mover) {
        auto* sensorProbe = sensorObject->GetComponent<Probe>();
        EXPECT_EQ(sensorProbe->tEnter, 1);
        EXPECT_EQ(sensorProbe->tExit, 1);
    }
    EXPECT_EQ(zoneProbe.enter + moverProbe.enter, 0);  // triggers never collide
}

INSTANTIATE_TEST_SUITE_P(Carriers, TriggerAgainstTrigger,
                         ::testing::Values(TriggerPairCase{"FallingBody", Carrier::FallingBody},
                                           TriggerPairCase{"KinematicBody", Carrier::KinematicBody},
                                           TriggerPairCase{"ChildOfSolidBody", Carrier::ChildOfSolidBody}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, TwoStaticTriggersNeverReport) {
    auto& a = StaticBox({0, 0, 0}, {2, 2, 2});
    a.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& b = StaticBox({0.5f, 0, 0}, {2, 2, 2});
    b.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& pa = a.AddComponent<Probe>();
    auto& pb = b.AddComponent<Probe>();
    Step(5);
    EXPECT_EQ(pa.tEnter + pa.tStay + pb.tEnter + pb.tStay, 0);
}

// A collider changes layer while it already overlaps another; the matrix must
// apply from the next step whichever way the change goes and whatever the pair is.
enum class Changed { BodyObject, CompoundChild, TriggerOnBody };

struct LayerChangeCase {
    const char* name;
    Changed changed;
    bool startsMeeting;  // on a layer that meets the other's before the change
    friend void PrintTo(const LayerChangeCase& c, std::ostream* os) { *os << c.name; }
};

class LayerChange : public PhysicsFixture, public ::testing::WithParamInterface<LayerChangeCase> {};

TEST_P(LayerChange, MatrixAppliesFromTheNextStep) {
    const LayerChangeCase& c = GetParam();
    const int meets = Layers::NameToLayer("Default");
    const int ignores = Layers::NameToLayer("Car");
    ASSERT_GE(ignores, 0);
    physics.SetGravity(Vector3::zero);

    // Resting exactly on top of the ground: touching, with no force between them.
    auto& ground = StaticBox({0, -0.5f, 0}, {20, 1, 20});
    ground.SetLayer(Layers::NameToLayer("IgnoreCar"));
    auto& mover = GameObject::Create("mover");
    mover.GetTransform().SetPosition({0, 0.5f, 0});
    GameObject* changing = &mover;
    if (c.changed == Changed::CompoundChild) {
        changing = &GameObject::Create("part", &mover.GetTransform());
        changing->AddComponent<BoxCollider>();
    } else {
        auto& box = mover.AddComponent<BoxCollider>();
        box.SetIsTrigger(c.changed == Changed::TriggerOnBody);
    }
    mover.AddComponent<Rigidbody>().SetMass(1);
    auto& probe = mover.AddComponent<Probe>();
    changing->SetLayer(c.startsMeeting ? meets : ignores);
    Step(3);
    const bool trigger = c.changed == Changed::TriggerOnBody;
    auto entered = [&] { return trigger ? probe.tEnter : probe.enter; };
    auto exited = [&] { return trigger ? probe.tExit : probe.exit; };
    ASSERT_EQ(entered(), c.startsMeeting ? 1 : 0);

    changing->SetLayer(c.startsMeeting ? ignores : meets);
    Step();
    EXPECT_EQ(entered(), 1);
    EXPECT_EQ(exited(), c.startsMeeting ? 1 : 0);
    Step(3);  // and it stays that way
    EXPECT_EQ(entered(), 1);
    EXPECT_EQ(exited(), c.startsMeeting ? 1 : 0);

    changing->SetLayer(c.startsMeeting ? meets : ignores);  // and back
    Step();
    EXPECT_EQ(entered(), c.startsMeeting ? 2 : 1);
    EXPECT_EQ(exited(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerChange,
    ::testing::Values(LayerChangeCase{"BodyStopsMeeting", Changed::BodyObject, true},
                      LayerChangeCase{"BodyStartsMeeting", Changed::BodyObject, false},
                      LayerChangeCase{"ChildStopsMeeting", Changed::CompoundChild, true},
                      LayerChangeCase{"ChildStartsMeeting", Changed::CompoundChild, false},
                      LayerChangeCase{"TriggerStopsMeeting", Changed::TriggerOnBody, true},
                      LayerChangeCase{"TriggerStartsMeeting", Changed::TriggerOnBody, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair forms outside the step (a body re-added, a compound rebuilt) while the
// world still has structural work pending for the other collider of the pair.
// The pair filter must not run that work: it would take the collider's proxy
// out of the broadphase in the middle of pairing it, leaving a pair with a freed
// proxy (the box then rests on a floor that is no longer there, or Bullet crashes).
enum class Pending { ReparentedUnderBody, BodyAdded };
enum class Pairing { DetectCollisionsToggled, MadeDynamic, ChildColliderDestroyed };

struct PendingPairCase {
    const char* name;
    Pending pending;
    Pairing pairing;
    friend void PrintTo(const PendingPairCase& c, std::ostream* os) { *os << c.name; }
};

class PairWhileStructurePending : public PhysicsFixture, public ::testing::WithParamInterface<PendingPairCase> {};

TEST_P(PairWhileStructurePending, FloorMovesWithItsNewBody) {
    const PendingPairCase& c = GetParam();
    auto& floor = StaticBox({0, -0.5f, 0}, {20, 1, 20});
    auto& box = DynamicBox({0, 0.5f, 0}, {1, 1, 1}, 1);
    auto& spare = GameObject::Create("spare", &box.GetTransform());
    spare.AddComponent<SphereCollider>().SetRadius(0.2f);
    auto& boxBody = *box.GetComponent<Rigidbody>();
    // Held still until the change, so that turning it dynamic pairs it anew.
    if (c.pairing == Pairing::MadeDynamic) boxBody.SetIsKinematic(true);
    Step(3);
    ASSERT_EQ(floor.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);

    Rigidbody* floorBody = nullptr;
    if (c.pending == Pending::ReparentedUnderBody) {
        auto& holder = GameObject::Create("holder");
        floorBody = &holder.AddComponent<Rigidbody>();
        floorBody->SetIsKinematic(true);
        Step();  // the holder is settled; only the reparent is pending
        floor.GetTransform().SetParent(&holder.GetTransform());
    } else {
        floorBody = &floor.AddComponent<Rigidbody>();
        floorBody->SetIsKinematic(true);
    }

    switch (c.pairing) {
        case Pairing::DetectCollisionsToggled:
            boxBody.SetDetectCollisions(false);
            boxBody.SetDetectCollisions(true);
            break;
        case Pairing::MadeDynamic:
            boxBody.SetIsKinematic(false);
            break;
        case Pairing::ChildColliderDestroyed: Object::DestroyImmediate(&spare); break;
    }
    Step(3);
    EXPECT_EQ(floor.GetComponent<BoxCollider>()->AttachedRigidbody(), floorBody);
    EXPECT_GT(box.GetTransform().Position().y, 0.4f);  // resting on the floor, not through it

    // The floor drops away with its body; the box follows it down and lands on it,
    // held by nothing left where the floor used to be.
    Transform& carrier = floorBody->GetTransform();
    carrier.SetPosition(carrier.Position() + Vector3{0, -5, 0});
    Seconds(2.0f);
    EXPECT_LT(box.GetTransform().Position().y, -4.0f);
    EXPECT_GT(box.GetTransform().Position().y, -4.6f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PairWhileStructurePending,
    ::testing::Values(
        PendingPairCase{"ReparentThenDetectToggle", Pending::ReparentedUnderBody, Pairing::DetectCollisionsToggled},
        PendingPairCase{"ReparentThenMadeDynamic", Pending::ReparentedUnderBody, Pairing::MadeDynamic},
        PendingPairCase{"ReparentThenChildDestroyed", Pending::ReparentedUnderBody, Pairing::ChildColliderDestroyed},
        PendingPairCase{"BodyAddedThenDetectToggle", Pending::BodyAdded, Pairing::DetectCollisionsToggled},
        PendingPairCase{"BodyAddedThenMadeDynamic", Pending::BodyAdded, Pairing::MadeDynamic},
        PendingPairCase{"BodyAddedThenChildDestroyed", Pending::BodyAdded, Pairing::ChildColliderDestroyed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
