// Cars parked inactive, cars woken some frames after their scene was built,
// and static props placed after they joined the world.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"
#include "platform/scene/Template.h"

using namespace platform;
using phystest::PhysicsFixture;

namespace {

// A car as a level builds it: body and wheels on children, the body on the root.
void BuildCar(GameObject& root) {
    auto& shell = GameObject::Create("shell", &root.GetTransform());
    shell.AddComponent<BoxCollider>().SetSize({1.6f, 0.5f, 4.0f});
    auto& cabin = GameObject::Create("cabin", &root.GetTransform());
    cabin.GetTransform().SetLocalPosition({0, 0.5f, -0.3f});
    cabin.AddComponent<BoxCollider>().SetSize({1.4f, 0.5f, 2.0f});
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(1500);
    body.SetCenterOfMass({0, -0.1f, 0});
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);  // as the game's cars
    for (Vector3 p : {Vector3{-0.8f, 0, 1.3f}, Vector3{0.8f, 0, 1.3f}, Vector3{-0.8f, 0, -1.3f}, Vector3{0.8f, 0, -1.3f}}) {
        auto& w = GameObject::Create("wheel", &root.GetTransform());
        w.GetTransform().SetLocalPosition(p);
        auto& wc = w.AddComponent<WheelCollider>();
        wc.SetRadius(0.35f);
        wc.SetSuspensionDistance(0.3f);
        wc.SetSuspensionSpring({35000, 4500, 0.5f});
    }
}

Template CarTemplate(bool parkInBuilder) {
    return {"car", [parkInBuilder](GameObject& root) {
                BuildCar(root);
                if (parkInBuilder) root.SetActive(false);
            }};
}

std::vector<WheelCollider*> WheelsOf(GameObject& car) { return car.GetComponentsInChildren<WheelCollider>(true); }

// How a level ends up with an inactive car.
enum class Park { AfterSomeSteps, SameFrame, InsideTemplate, InsideSceneBuild, FromAnotherAwake };

struct ParkCase {
    const char* name;
    Park how;
};

class ParkedCar : public PhysicsFixture, public ::testing::WithParamInterface<ParkCase> {
protected:
    // Parks a car at `pos` the given way and returns its root.
    GameObject& ParkCarAt(Vector3 pos) {
        const Park how = GetParam().how;
        if (how == Park::InsideSceneBuild || how == Park::FromAnotherAwake) {
            world.RegisterScene({"level", nullptr, [pos, how](Scene, const std::shared_ptr<void>&) {
                                     auto& car = GameObject::Create("car");
                                     car.GetTransform().SetPosition(pos);
                                     BuildCar(car);
                                     if (how == Park::InsideSceneBuild) {
                                         car.SetActive(false);
                                         return;
                                     }
                                     struct Parker : Behaviour {
                                         GameObject* car = nullptr;
                                         void Awake() override { car->SetActive(false); }
                                     };
                                     GameObject::Create("parker").AddComponent<Parker>().car = &car;
                                 }});
            world.LoadSceneNow("level", LoadSceneMode::Additive);
            return *FindInactive("car");
        }
        auto& car = Instantiate(CarTemplate(how == Park::InsideTemplate), pos, Quaternion::identity);
        if (how == Park::AfterSomeSteps) Step(3);
        if (how != Park::InsideTemplate) car.SetActive(false);
        return car;
    }
    GameObject* FindInactive(const std::string& name) {
        GameObject* found = nullptr;
        world.ForEachObject([&](GameObject& o) {
            if (!found && o.Name() == name) found = &o;
        });
        return found;
    }
};

TEST_P(ParkedCar, TakesNoPartInTheSimulation) {
    StaticBox({0, -0.5f, 0}, {40, 1, 40});
    GameObject& car = ParkCarAt({0, 0.6f, 0});
    ASSERT_FALSE(car.ActiveInHierarchy());
    auto& rock = DynamicBox({0, 3, 0}, {0.5f, 0.5f, 0.5f}, 20);
    auto& probe = car.AddComponent<phystest::Probe>();
    Seconds(2);
    // The rock falls through where the car stands and rests on the ground.
    EXPECT_NEAR(rock.GetTransform().Position().y, 0.25f, 0.05f);
    EXPECT_EQ(probe.enter, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.0f, 5, 1.0f}, {0, -1, 0}, hit));
    EXPECT_NE(hit.GetCollider()->GetGameObject().Name(), "shell");
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
    EXPECT_TRUE(Physics::OverlapSphere({0.6f, 0.6f, 1.5f}, 0.3f, ~0, QueryTriggerInteraction::Collide).empty());
    // A car driving over the parked one's place keeps its wheels on the ground.
    auto& other = Instantiate(CarTemplate(false), {0, 0.6f, -8}, Quaternion::identity);
    Seconds(1);
    for (WheelCollider* w : WheelsOf(other)) {
        WheelHit wh;
        ASSERT_TRUE(w->GetGroundHit(wh));
        EXPECT_EQ(wh.collider->GetGameObject().Name(), "ground");
    }
}

// Some frames after the scene was built, the parked car is woken and must
// drive like a car that was active from the start.
TEST_P(ParkedCar, DrivesLikeAFreshCarWhenWokenLater) {
    StaticBox({0, -0.5f, 0}, {60, 1, 200});
    auto& fresh = Instantiate(CarTemplate(false), {10, 0.6f, 0}, Quaternion::identity);
    GameObject& car = ParkCarAt({-10, 0.6f, 0});
    Step(5);
    car.SetActive(true);
    ASSERT_TRUE(car.ActiveInHierarchy());
    Seconds(1.5f);
    auto* body = car.GetComponent<Rigidbody>();
    auto* ref = fresh.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->CompoundColliders().size(), ref->CompoundColliders().size());
    EXPECT_FLOAT_EQ(body->Mass(), ref->Mass());
    EXPECT_NEAR(body->GetTransform().Position().y, ref->GetTransform().Position().y, 0.01f);
    for (WheelCollider* w : WheelsOf(car)) {
        EXPECT_TRUE(w->IsGrounded());
        EXPECT_EQ(w->AttachedRigidbody(), body);
    }
    const float z0 = body->GetTransform().Position().z, r0 = ref->GetTransform().Position().z;
    for (int i = 0; i < 100; ++i) {
        for (GameObject* c : {&car, &fresh})
            for (WheelCollider* w : WheelsOf(*c)) w->SetMotorTorque(400);
        Step();
    }
    const float driven = body->GetTransform().Position().z - z0;
    const float refDriven = ref->GetTransform().Position().z - r0;
    EXPECT_GT(refDriven, 5.0f);
    EXPECT_NEAR(driven, refDriven, 0.02f * refDriven);
}

INSTANTIATE_TEST_SUITE_P(Parking, ParkedCar,
                         ::testing::Values(ParkCase{"AfterSomeSteps", Park::AfterSomeSteps},
                                           ParkCase{"SameFrame", Park::SameFrame},
                                           ParkCase{"InsideTemplate", Park::InsideTemplate},
                                           ParkCase{"InsideSceneBuild", Park::InsideSceneBuild},
                                           ParkCase{"FromAnotherAwake", Park::FromAnotherAwake}),
                         [](const auto& info) { return std::string(info.param.name); });

// A part hidden on an active car (a lost roof box) stops colliding.
TEST_F(PhysicsFixture, HiddenPartOfAnActiveCarStopsColliding) {
    StaticBox({0, -0.5f, 0}, {40, 1, 40});
    auto& car = Instantiate(CarTemplate(false), {0, 0.6f, 0}, Quaternion::identity);
    auto& roof = GameObject::Create("roof", &car.GetTransform());
    roof.GetTransform().SetLocalPosition({0, 1.2f, 0});
    roof.AddComponent<BoxCollider>().SetSize({1.0f, 0.4f, 1.0f});
    Seconds(1);
    roof.SetActive(false);
    auto& rock = DynamicBox({0, 4, 0}, {0.3f, 0.3f, 0.3f}, 5);
    Seconds(1.5f);
    // Lands on the cabin (top at about 1.35 m), not on the hidden roof box.
    EXPECT_LT(rock.GetTransform().Position().y, 1.7f);
    EXPECT_EQ(car.GetComponent<Rigidbody>()->CompoundColliders().size(), 2u);
}

// A static prop (no body) moved after it joined the world: by itself, through
// its parent, in its first frame, and after it has been simulated.
struct MoveCase {
    const char* name;
    bool viaParent;
    int stepsBeforeMove;
};

class MovedStatic : public PhysicsFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedStatic, CollidesAtItsNewPlace) {
    const MoveCase& mc = GetParam();
    StaticBox({0, -0.5f, 0}, {60, 1, 60});
    auto& holder = GameObject::Create("finish");
    auto& gate = mc.viaParent ? GameObject::Create("gate", &holder.GetTransform()) : holder;
    gate.AddComponent<BoxCollider>().SetSize({4, 1, 4});
    holder.GetTransform().SetPosition({-20, 0.5f, 0});
    Step(mc.stepsBeforeMove);
    holder.GetTransform().SetPosition({20, 0.5f, 0});
    auto& rock = DynamicBox({20, 3, 0}, {0.5f, 0.5f, 0.5f}, 20);
    auto& other = DynamicBox({-20, 3, 0}, {0.5f, 0.5f, 0.5f}, 20);
    Seconds(2);
    EXPECT_NEAR(rock.GetTransform().Position().y, 1.25f, 0.05f);   // on the moved gate
    EXPECT_NEAR(other.GetTransform().Position().y, 0.25f, 0.05f);  // its old place is free
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({21, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().Name(), gate.Name());
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
}

// A sleeping body on a prop that is moved away falls.
TEST_F(PhysicsFixture, SleepingBodyFallsWhenTheStaticUnderItMoves) {
    StaticBox({0, -0.5f, 0}, {60, 1, 60});
    auto& shelf = StaticBox({0, 2, 0}, {2, 0.2f, 2});
    auto& box = DynamicBox({0, 2.5f, 0}, {0.5f, 0.5f, 0.5f}, 10);
    Seconds(1);
    auto* body = box.GetComponent<Rigidbody>();
    body->Sleep();
    Step();
    ASSERT_TRUE(body->IsSleeping());
    shelf.GetTransform().SetPosition({10, 2, 0});
    Seconds(2);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.25f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Moves, MovedStatic,
                         ::testing::Values(MoveCase{"ItselfInItsFirstFrame", false, 0},
                                           MoveCase{"ItselfAfterSteps", false, 3},
                                           MoveCase{"ParentInItsFirstFrame", true, 0},
                                           MoveCase{"ParentAfterSteps", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A prop placed at rest starts asleep where it was put (here a hand's width above the floor)
// and falls only once something awake hits it; its sleep thresholds let it settle again.
TEST_F(PhysicsFixture, PropStartingAsleepHangsUntilHitThenSettlesAgain) {
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    auto& prop = DynamicBox({0, 0.6f, 0}, {1, 1, 1}, 20);
    auto& body = *prop.GetComponent<Rigidbody>();
    body.SetStartAsleep(true);
    body.SetSleepThresholds(0.2f, 0.25f);
    Seconds(1.0f);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_FLOAT_EQ(body.Position().y, 0.6f);
    auto& ball = DynamicBox({0, 3.0f, 0}, {0.5f, 0.5f, 0.5f}, 5);
    ball.GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
    Seconds(0.5f);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_LT(body.Position().y, 0.55f);  // dropped onto the floor
    Seconds(5.0f);
    EXPECT_TRUE(body.IsSleeping());
}
