// How a loose part comes off: blown off after DetachTime spent above its
// speed in one stretch (going its way), torn off once pulled 0.5 m from its
// mount, and the remote switch that makes every part break fast. Also where
// a hinge takes hold of the body.
#include <algorithm>
#include <utility>
#include <vector>

#include "DamageFixture.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/physics/Joint.h"
#include "tests/vehicle/CarDrivingFixture.h"
#include "vehicle/damage/CarDetachablePartsBreakForceAbTestController.h"
#include "vehicle/damage/DetachableObject.h"

using RuvuveroderadUra::Remote::RemoteConfig;
using Velk::DetachableObject;
using Velk::PartJoint;

namespace {

// Speed over time, straight ahead (negative: backwards), linear between points.
using Profile = std::vector<std::pair<float, float>>;

float SpeedAt(const Profile& p, float t) {
    if (t <= p.front().first) return p.front().second;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (t <= p[i].first) {
            const float k = (t - p[i - 1].first) / (p[i].first - p[i - 1].first);
            return p[i - 1].second + k * (p[i].second - p[i - 1].second);
        }
    return p.back().second;
}

DetachableObject* FindPart(Velk::CarController& car, const std::string& name) {
    for (auto* part : car.GetComponentsInChildren<DetachableObject>(true))
        if (part->Name() == name) return part;
    return nullptr;
}

class HoodAtSpeed : public car_driving::CarDriving {};

}  // namespace

// The shipped hood, knocked loose at 2.5 s: it goes after 2 s above 18 m/s
// going forwards, and stays hanging otherwise.
TEST_F(HoodAtSpeed, LooseHoodBlowsOffAfterItsTimeAboveItsSpeed) {
    struct Case {
        const char* name;
        Profile profile;
        bool detaches;
    };
    const Case cases[] = {
        {"held at 25 m/s", {{0, 0}, {2.5f, 25}, {6, 25}}, true},
        {"at 15 m/s, below the speed", {{0, 0}, {1.5f, 15}, {6, 15}}, false},
        {"two stretches above, each too short", {{0, 0}, {2.5f, 25}, {4.0f, 25}, {4.5f, 15}, {4.8f, 15}, {5.3f, 25}, {6, 25}},
         false},
        {"backwards at 25 m/s", {{0, 0}, {2.5f, -25}, {6, -25}}, false},
    };
    constexpr float kLooseAt = 2.5f, kEnd = 6.0f;
    struct Tracked {
        Velk::CarController* car;
        DetachableObject* hood;
        float detachedAt = -1.0f;
    };
    std::vector<Tracked> runs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto t = Velk::CarTemplates::Make("Velk86_Stock", {true, true});
        ASSERT_TRUE(t);
        auto& root = platform::Instantiate(*t, {-45.0f + 30.0f * static_cast<float>(i), 0.02f, 0}, platform::Quaternion::identity);
        auto* car = root.GetComponent<Velk::CarController>();
        car->CarControl = &root.AddComponent<Game::TestDriver>();
        DetachableObject* hood = FindPart(*car, "Hood");
        ASSERT_NE(hood, nullptr);
        ASSERT_TRUE(hood->Joints.at(0).UseDetachSpeed);
        ASSERT_EQ(hood->Joints[0].carDirection, 1);
        runs.push_back({car, hood});
    }
    const PartJoint& joint = runs[0].hood->Joints[0];
    ASSERT_LT(joint.maxDetachSpeed, 25.0f);
    ASSERT_GT(joint.maxDetachSpeed, 15.0f);
    Run(0.5f);  // settle on the wheels
    float t = 0.0f;
    for (; t < kEnd; t += car_driving::kStep) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (t >= kLooseAt && !runs[i].hood->IsLoose()) runs[i].hood->SetAsLoose();
            car_driving::HoldVelocity(*runs[i].car, {0, 0, SpeedAt(cases[i].profile, t)});
        }
        world.Tick(car_driving::kStep);
        for (auto& r : runs)
            if (r.detachedAt < 0.0f && r.hood->IsDetached()) r.detachedAt = t;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(runs[i].hood->IsLoose());
        EXPECT_EQ(runs[i].hood->IsDetached(), cases[i].detaches) << "detached at " << runs[i].detachedAt << " s";
        if (cases[i].detaches) {
            EXPECT_NEAR(runs[i].detachedAt - kLooseAt, joint.DetachTime, 0.1f);
        } else {
            EXPECT_NE(runs[i].hood->Hinge(), nullptr) << "still hanging on its hinge";
        }
    }
}

namespace damage_test {
namespace {

// A loose part on a hinge that no force breaks.
DetachableObject& LooseOnAStrongHinge(Car& car, Vector3 at) {
    auto& go = GameObject::Create("Door", &car.root->GetTransform());
    go.GetTransform().SetLocalPosition(at);
    auto& part = go.AddComponent<DetachableObject>();
    part.Mass = 15.0f;
    part.BreakForce = 1e9f;
    PartJoint hinge;
    hinge.hingeAxis = Vector3::up;
    part.Joints = {hinge};
    part.SetAsLoose();
    return part;
}

}  // namespace
}  // namespace damage_test

// Pulled more than 0.5 m from its mount the part tears off, hinge or not.
TEST(DetachableObject, TornMoreThanHalfAMetreFromItsMountFallsOff) {
    using namespace damage_test;
    const struct {
        Vector3 pull;
        bool tears;
    } cases[] = {
        {{0.4f, 0, 0}, false},
        {{0, 0.45f, 0.2f}, false},
        {{0.6f, 0, 0}, true},
        {{0, 0, -0.51f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pull.x << "," << c.pull.y << "," << c.pull.z);
        Car car;
        auto& part = LooseOnAStrongHinge(car, {1, 0.5f, 0});
        ASSERT_NE(part.Hinge(), nullptr);
        part.Update();
        ASSERT_FALSE(part.IsDetached());
        auto& tr = part.GetTransform();
        tr.SetPosition(tr.Position() + c.pull);
        part.Update();
        EXPECT_EQ(part.IsDetached(), c.tears);
        EXPECT_EQ(tr.Parent() == nullptr, c.tears);
    }
}

// Blows a hanging part takes add up: at its TearForce it is torn off, below it
// it hangs on; TearForce 0 never tears. The blow that knocks it loose does not count.
TEST(DetachableObject, HangingPartTornOffByTheBlowsItTakes) {
    using namespace damage_test;
    const struct {
        float tearForce;
        std::vector<float> blows;
        bool tears;
    } cases[] = {
        {50.0f, {20.0f, 20.0f}, false},
        {50.0f, {20.0f, 20.0f, 10.0f}, true},
        {50.0f, {80.0f}, true},
        {50.0f, {-90.0f, 30.0f, 25.0f}, true},  // a negative blow does not heal it
        {0.0f, {500.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tear force " << c.tearForce << ", " << c.blows.size() << " blows");
        Car car;
        auto& go = GameObject::Create("Bumper", &car.root->GetTransform());
        auto& part = go.AddComponent<DetachableObject>();
        part.LooseForce = 10.0f;
        part.BreakForce = 1e9f;
        part.TearForce = c.tearForce;
        PartJoint hinge;
        hinge.hingeAxis = Vector3::right;
        part.Joints = {hinge};
        part.SetDamageForce(60.0f);  // loosens it; the surplus is not a blow on the hanging part
        ASSERT_TRUE(part.IsLoose());
        part.Update();
        ASSERT_FALSE(part.IsDetached());
        for (float blow : c.blows) part.SetDamageForce(blow);
        part.Update();
        EXPECT_EQ(part.IsDetached(), c.tears);
        if (!c.tears) {
            EXPECT_NE(part.Hinge(), nullptr);
        }
        // A repair hangs it back whole: the old blows are forgotten.
        part.RestoreObject();
        part.SetDamageForce(60.0f);
        part.Update();
        EXPECT_FALSE(part.IsDetached());
    }
}

// The hinge takes hold of the body where the hinge point is when the part
// goes loose, so a part in a nested, turned frame does not jump.
TEST(DetachableObject, HingeHoldsTheBodyWhereThePartHangs) {
    using namespace damage_test;
    Car car;
    auto& frame = GameObject::Create("Frame", &car.root->GetTransform());
    frame.GetTransform().SetLocalPosition({0.3f, 0.4f, -0.2f});
    frame.GetTransform().SetLocalRotation(platform::Quaternion::Euler(0, 30, 0));
    auto& go = GameObject::Create("Boot lid", &frame.GetTransform());
    go.GetTransform().SetLocalPosition({0.5f, 0.2f, -1.0f});
    go.GetTransform().SetLocalRotation(platform::Quaternion::Euler(-20, 0, 0));
    auto& part = go.AddComponent<DetachableObject>();
    PartJoint hinge;
    hinge.hingeAnchor = {0, 0.1f, 0.3f};
    hinge.hingeAxis = Vector3::right;
    part.Joints = {hinge};
    part.SetAsLoose();
    ASSERT_NE(part.Hinge(), nullptr);
    const Vector3 onPart = go.GetTransform().TransformPoint(part.Hinge()->Anchor());
    const Vector3 onBody = car.root->GetTransform().TransformPoint(part.Hinge()->ConnectedAnchor());
    EXPECT_LT(Vector3::Distance(onPart, onBody), 1e-4f);
}

// With "are_detachable_objects_breaking_fast" at 1 every part, hidden ones
// too, takes the fast-breaking values when the car starts; at 0 none does.
TEST(CarDetachablePartsBreakForceAbTestController, RemoteSwitchMakesEveryPartBreakFast) {
    using namespace damage_test;
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        RemoteConfig::ResetForTesting();
        RemoteConfig::SetFlag("are_detachable_objects_breaking_fast", flag);
        RemoteConfig::Init();
        const bool fast = std::string(flag) == "1";
        Car car;
        car.root->SetActive(false);
        PartJoint joint;
        joint.springForce = 40.0f;
        joint.DetachTime = 3.0f;
        joint.springForceMaxSpeed = 100.0f;
        joint.maxDetachSpeed = 20.0f;
        std::vector<DetachableObject*> parts;
        for (const char* name : {"Hood", "Door"}) {
            auto& go = GameObject::Create(name, &car.root->GetTransform());
            auto& part = go.AddComponent<DetachableObject>();
            part.BreakForce = 900.0f;
            part.Joints = {joint, joint};
            parts.push_back(&part);
        }
        parts[1]->GetGameObject().SetActive(false);
        auto& ab = car.root->AddComponent<Game::CarDetachablePartsBreakForceAbTestController>();
        ab._breakingFastConfig = {250.0f, 1.0f, 60.0f, 12.0f};
        car.root->SetActive(true);
        car.world.Tick(0.02f);
        EXPECT_EQ(ab.Parts().size(), 2u);
        for (auto* part : parts) {
            SCOPED_TRACE(part->Name());
            EXPECT_EQ(part->BreakForce, fast ? 250.0f : 900.0f);
            for (const auto& j : part->Joints) {
                EXPECT_EQ(j.DetachTime, fast ? 1.0f : 3.0f);
                EXPECT_EQ(j.springForceMaxSpeed, fast ? 60.0f : 100.0f);
                EXPECT_EQ(j.maxDetachSpeed, fast ? 12.0f : 20.0f);
                EXPECT_EQ(j.springForce, 40.0f) << "the rest stays";
            }
        }
    }
    RemoteConfig::ResetForTesting();
}
