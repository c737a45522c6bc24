// How a loose part comes off: blown off after DetachTime spent above its
// speed in one stretch (going its way), torn off once pulled 0.5 m from its
// mount, and the remote switch that makes every part break fast. Also where
// a hinge takes hold of the body.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DamageFixture.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Joint.h"
#include "tests/vehicle/CarDrivingFixture.h"
#include "vehicle/damage/CarDetachablePartsBreakForceAbTestController.h"
#include "vehicle/damage/DamageSettings.h"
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

namespace damage_test {
namespace {

struct Hit {
    Vector3 point, normal, relativeVelocity;  // in the car's frame; normal and velocity point into the car
};

platform::Collision Contact(const Hit& h) {
    platform::Collision c;
    c.contacts.push_back({h.point, h.normal, 0.0f, {}, {}});
    c.relativeVelocity = h.relativeVelocity;
    c.impulse = h.relativeVelocity * 100.0f;
    return c;
}

// A wall on the right met at 15 degrees and scraped along from the nose to the
// tail, twice over, at 80 km/h.
std::vector<Hit> SideswipeOnTheRight() {
    const float speed = 80.0f / 3.6f, a = 15.0f * platform::Mathf::Deg2Rad;
    std::vector<Hit> hits;
    for (int pass = 0; pass < 2; ++pass)
        for (float z = 2.2f; z >= -2.2f; z -= 0.2f)
            hits.push_back({{0.9f, 0.1f, z}, {-1, 0, 0}, {-speed * std::sin(a), 0, -speed * std::cos(a)}});
    return hits;
}

// Sliding sideways, tripped and rolled: the right side, the roof and the left
// side meet the ground at 12 m/s, three times round.
std::vector<Hit> RollOver() {
    std::vector<Hit> hits;
    for (int turn = 0; turn < 3; ++turn)
        for (float z : {1.0f, 0.0f, -1.0f}) {
            hits.push_back({{0.9f, 0.3f, z}, {-1, 0, 0}, {-12, 0, 0}});
            hits.push_back({{0.0f, 0.7f, z}, {0, -1, 0}, {0, -12, 0}});
            hits.push_back({{-0.9f, 0.3f, z}, {1, 0, 0}, {12, 0, 0}});
        }
    return hits;
}

// A hanging front bumper driven on into prop after prop at 90 km/h.
std::vector<Hit> NoseThroughProps() {
    return std::vector<Hit>(12, {{0.0f, 0.0f, 2.2f}, {0, 0, -1}, {0, 0, -90.0f / 3.6f}});
}

}  // namespace
}  // namespace damage_test

// Blows reach a hanging part only from hits near it, so a scrape down one
// side and a roll-over tear nothing at the ends or on the far side; a hanging
// bumper that keeps hitting props is torn off. Tear forces as the cars ship.
TEST(DetachableObject, ASideswipeAndARollOverTearOnlyWhatTheyReach) {
    using namespace damage_test;
    const Velk::DamageSettings shipped;
    struct Part {
        const char* name;
        Vector3 at;
        float tearForce;
    };
    const Part parts[] = {
        {"Bumper_Front", {0, 0, 2.2f}, shipped.FrontBumper.TearForce},
        {"Bumper_Rear", {0, 0, -2.2f}, shipped.RearBumper.TearForce},
        {"Hood", {0, 0.45f, 1.5f}, shipped.Hood.TearForce},
        {"Door_FrontR", {0.9f, 0.1f, 0.5f}, shipped.Door.TearForce},
        {"Door_FrontL", {-0.9f, 0.1f, 0.5f}, shipped.Door.TearForce},
        {"Door_RearL", {-0.9f, 0.1f, -0.7f}, shipped.Door.TearForce},
    };
    const struct {
        const char* what;
        std::vector<Hit> hits;
        std::vector<std::string> reached;  // take blows while hanging
        std::vector<std::string> torn;
    } cases[] = {
        {"a sideswipe on the right", SideswipeOnTheRight(), {"Bumper_Front", "Bumper_Rear", "Hood", "Door_FrontR"}, {}},
        {"a roll-over", RollOver(), {"Hood", "Door_FrontR", "Door_FrontL", "Door_RearL"}, {}},
        {"the nose through props", NoseThroughProps(), {"Bumper_Front", "Hood"}, {"Bumper_Front"}},
    };
    auto has = [](const std::vector<std::string>& names, const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Car car(false);
        std::vector<DetachableObject*> made;
        for (const auto& p : parts) {
            auto& part = LooseOnAStrongHinge(car, p.at);
            part.GetGameObject().SetName(p.name);
            part.TearForce = p.tearForce;
            made.push_back(&part);
        }
        car.damage->Init();
        for (auto* part : made) part->Update();
        for (const auto& h : c.hits) car.damage->OnCollision(Contact(h), false);
        for (auto* part : made) part->Update();
        for (auto* part : made) {
            SCOPED_TRACE(part->Name());
            EXPECT_EQ(part->DamageWhileLoose() > 0.0f, has(c.reached, part->Name())) << part->DamageWhileLoose();
            EXPECT_EQ(part->IsDetached(), has(c.torn, part->Name())) << part->DamageWhileLoose();
        }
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
