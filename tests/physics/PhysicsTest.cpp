#include <array>
#include <cmath>
#include <fstream>

#include "platform/core/Log.h"

#include "PhysicsFixture.h"

namespace phystest {
namespace {

using Physics = platform::Physics;

TEST(Layers, ContentFileNamesTheGameLayersAndMatrix) {
    ASSERT_TRUE(Layers::Load(Layers::DefaultPath()));
    for (const char* n : {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Car", "IgnoreCar", "Mannequin",
                          "Coin", "AIDetection", "Ground", "LooseParts", "Trigger"})
        EXPECT_GE(Layers::NameToLayer(n), 0) << n;
    // The file and the code both fix this layer's index, so renumbering it in one place has to be
    // matched in the other.
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Physics::kIgnoreRaycastLayer);
    // An unknown name gives -1, which must be checked for before the result is used as a layer
    // index or in a shift.
    EXPECT_EQ(Layers::NameToLayer("nope"), -1);
    EXPECT_EQ(Layers::LayerToName(40), "");
    int car = Layers::NameToLayer("Car"), ignoreCar = Layers::NameToLayer("IgnoreCar");
    EXPECT_FALSE(Layers::Collides(car, ignoreCar));
    EXPECT_TRUE(Layers::Collides(car, Layers::NameToLayer("Ground")));
    EXPECT_FALSE(Layers::Collides(Layers::NameToLayer("AIDetection"), car));
    EXPECT_TRUE(Layers::IsTagDefined("Player"));
}

// The bad file parses as JSON, but its 'layers' entry is too short or otherwise not acceptable, so
// the load has to fail on content rather than on syntax.
TEST(Layers, MalformedFileKeepsTableAndNamesTheField) {
    auto path = std::filesystem::temp_directory_path() / "crumple_bad_layers.json";
    {
        // The inner scope closes the stream, which flushes the text to disk before Load reads it.
        std::ofstream(path) << R"({"layers": ["Default"]})";
    }
    ASSERT_TRUE(Layers::Load(Layers::DefaultPath()));  // each test runs in its own process under ctest
    // Starts after the good load, so the last entry comes from the bad one.
    LogCapture capture;
    EXPECT_FALSE(Layers::Load(path));
    ASSERT_FALSE(capture.Entries().empty());
    EXPECT_NE(capture.Entries().back().message.find("'layers'"), std::string::npos);
    // "Car" is missing from the bad file, so finding it shows that the earlier table survived the
    // failed load.
    EXPECT_GE(Layers::NameToLayer("Car"), 0);
}

struct RestCase {
    const char* name;
    std::function<void(GameObject&)> add;
    // Height of the object's origin at rest above a surface at y = 0: half the height of a shape
    // centred on it, so 0.5 for the unit box.
    float restHeight;
};

class RestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, DroppedShapeRestsOnEachGround) {
    const auto& param = GetParam();
    // The three grounds are a box, a triangle mesh and a height field. All have their surface at y
    // = 0 under the body, which is why one restHeight serves for all of them.
    for (int ground = 0; ground < 3; ++ground) {
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        auto& g = GameObject::Create("ground");
        if (ground == 0) {
            // The box is 1 thick, so its top lies at -0.5 + 0.5 = 0.
            g.GetTransform().SetPosition({0, -0.5f, 0});
            g.AddComponent<BoxCollider>().SetSize({20, 1, 20});
        } else if (ground == 1) {
            CollisionMesh m;
            m.vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
            // Both triangles are wound so that the cross product of their edges points up: (0, 0,
            // 20) x (20, 0, 20) = (0, 400, 0). Reversing the order would turn the faces downwards.
            m.triangles = {0, 1, 2, 0, 2, 3};
            g.AddComponent<MeshCollider>().SetSharedMesh(m);
        } else {
            // The field extends from its object's corner, not its centre: starting at -10 with a
            // size of 20 puts its middle under the body at x = z = 0.
            g.GetTransform().SetPosition({-10, 0, -10});
            TerrainCollider::HeightField f;
            f.resolutionX = f.resolutionZ = 5;
            f.size = {20, 20};
            f.heights.assign(25, 0.0f);
            // Index 0 is a corner sample. The field is then not perfectly flat, while the centre
            // sample, index 12 of 25, stays at 0 where the body lands.
            f.heights[0] = 0.5f;  // a bump far away
            ASSERT_TRUE(g.AddComponent<TerrainCollider>().SetHeightField(f));
        }
        auto& o = GameObject::Create("body");
        o.GetTransform().SetPosition({0, 2, 0});
        param.add(o);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(3);
        for (int i = 0; i < 150; ++i) w.Tick(Time::FixedDeltaTime());
        EXPECT_NEAR(o.GetTransform().Position().y, param.restHeight, 0.02f) << param.name << " ground " << ground;
        EXPECT_LT(rb.Velocity().Magnitude(), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestTest,
                         ::testing::Values(RestCase{"box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, 0.5f},
                                           RestCase{"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>(); }, 0.5f},
                                           RestCase{"capsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>(); }, 1.0f},
                                           RestCase{"hull",
                                                    [](GameObject& o) {
                                                        // The low three bits of i pick the sign on each
                                                        // axis, giving the eight corners of a unit cube: i =
                                                        // 5 is binary 101, so x = 0.5, y = -0.5, z = 0.5.
                                                        CollisionMesh m;
                                                        for (int i = 0; i < 8; ++i)
                                                            m.vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                                                  i & 4 ? 0.5f : -0.5f});
                                                        auto& mc = o.AddComponent<MeshCollider>();
                                                        mc.SetConvex(true);
                                                        mc.SetSharedMesh(m);
                                                    },
                                                    0.51f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The car's front starts at z = 0.5 and the wall's near face is at 2.5, so at 5 units per second
// they meet after about 0.4 s, well within the 50 steps allowed.
TEST_F(PhysicsFixture, HeadOnHitGivesSignsIntoTheReceiverAndImpulseOfMassTimesDeltaV) {
    physics.SetGravity(Vector3::zero);
    auto& wall = StaticBox({0, 0, 3}, {4, 4, 1});
    auto& wallProbe = wall.AddComponent<Probe>();
    auto& car = DynamicBox({0, 0, 0}, {1, 1, 1}, 2.0f);
    auto& probe = car.AddComponent<Probe>();
    auto& rb = *car.GetComponent<Rigidbody>();
    rb.GetGameObject().GetComponent<BoxCollider>()->SetMaterial({0, 0, 0});
    rb.SetVelocity({0, 0, 5});
    Vector3 before = rb.Velocity();
    for (int i = 0; i < 50 && probe.enter == 0; ++i) {
        // Taken again ahead of each step, so when the loop ends it holds the velocity just before
        // the step that hit.
        before = rb.Velocity();
        Step();
    }
    ASSERT_EQ(probe.enter, 1);
    const Collision& c = probe.enters[0];
    Vector3 dv = rb.Velocity() - before;
    ASSERT_GE(c.ContactCount(), 1);
    EXPECT_LE(c.ContactCount(), 4);
    for (const auto& p : c.contacts) {
        EXPECT_LT(p.normal.z, -0.99f);  // from the wall into the car
        EXPECT_EQ(p.thisCollider.Get(), car.GetComponent<Collider>());
    }
    // Relative velocity is the other side's minus the receiver's: 0 - 5 = -5 for the car, and 5 -
    // 0 = 5 for the wall below.
    EXPECT_NEAR(c.relativeVelocity.z, -5.0f, 0.05f);
    EXPECT_LT(c.impulse.z, 0.0f);
    // Impulse is mass times change of velocity. If the car stops dead that is 2 * 5 = 10, with a
    // tolerance of a tenth.
    EXPECT_NEAR(c.impulse.Magnitude(), 2.0f * dv.Magnitude(), 0.1f * 2.0f * dv.Magnitude());
    EXPECT_GT(dv.Magnitude(), 4.0f);
    EXPECT_EQ(c.GetGameObject(), &wall);
    EXPECT_EQ(c.GetRigidbody(), nullptr);
    // The wall sees the same hit from its side.
    ASSERT_EQ(wallProbe.enter, 1);
    EXPECT_GT(wallProbe.enters[0].contacts[0].normal.z, 0.99f);
    EXPECT_NEAR(wallProbe.enters[0].relativeVelocity.z, 5.0f, 0.05f);
    EXPECT_EQ(wallProbe.enters[0].GetRigidbody(), &rb);
    EXPECT_THROW(c.GetContact(99), std::out_of_range);
}

TEST_F(PhysicsFixture, TouchLastingNStepsGivesOneEnterNStaysOneExit) {
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    // The box starts 0.02 above the ground, so the first touch happens during a step and not at
    // creation.
    auto& box = DynamicBox({0, 0.52f, 0}, {1, 1, 1}, 1);
    auto& probe = box.AddComponent<Probe>();
    for (int i = 0; i < 20 && probe.enter == 0; ++i) Step();
    ASSERT_EQ(probe.enter, 1);
    const int n = 7;
    Step(n);
    // The step that reports the enter does not also report a stay, so the count after it matches
    // the extra steps exactly: 7 steps, 7 stays.
    EXPECT_EQ(probe.stay, n);
    // A jump far from the ground ends the touch. The exit comes with the next step, which adds no
    // stay of its own.
    box.GetComponent<Rigidbody>()->SetPosition({0, 10, 0});
    Step();
    EXPECT_EQ(probe.exit, 1);
    Step(3);
    EXPECT_EQ(probe.enter, 1);
    EXPECT_EQ(probe.exit, 1);
    EXPECT_EQ(probe.stay, n);
}

// Collision callbacks reach only behaviours that declare they listen; a resting pair falls
// quiet while both sides sleep (no Stay, no Exit) and carries on when woken.
TEST_F(PhysicsFixture, ContactsGoToListenersAndFallQuietWhileThePairSleeps) {
    struct Deaf : Behaviour {
        int calls = 0;
        void OnCollisionEnter(const Collision&) override { ++calls; }
        void OnCollisionStay(const Collision&) override { ++calls; }
    };
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    auto& box = DynamicBox({0, 0.52f, 0}, {1, 1, 1}, 1);
    auto& probe = box.AddComponent<Probe>();
    auto& deaf = box.AddComponent<Deaf>();
    auto& body = *box.GetComponent<Rigidbody>();
    for (int i = 0; i < 400 && !body.IsSleeping(); ++i) Step();
    ASSERT_TRUE(body.IsSleeping());
    EXPECT_EQ(probe.enter, 1);
    EXPECT_EQ(deaf.calls, 0);
    const int stays = probe.stay;
    Step(20);
    EXPECT_EQ(probe.stay, stays);
    EXPECT_EQ(probe.exit, 0);
    EXPECT_EQ(probe.enter, 1);
    body.WakeUp();
    Step(3);
    EXPECT_EQ(probe.stay, stays + 3);
    EXPECT_EQ(probe.enter, 1);
    EXPECT_EQ(deaf.calls, 0);
}

// The zone spans y from 4.5 to 5.5, so a ball of radius 0.25 overlaps it while its centre is
// between 5.75 and 4.25. Falling from 8 it is out after about 0.9 s, leaving time in the 2 s to
// show any repeated event.
TEST_F(PhysicsFixture, FallingThroughATriggerEntersAndExitsOnceOnBothSides) {
    auto& zone = StaticBox({0, 5, 0}, {4, 1, 4});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneProbe = zone.AddComponent<Probe>();
    auto& ball = GameObject::Create("ball");
    ball.GetTransform().SetPosition({0, 8, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.25f);
    ball.AddComponent<Rigidbody>();
    auto& ballProbe = ball.AddComponent<Probe>();
    Seconds(2.0f);
    EXPECT_EQ(zoneProbe.tEnter, 1);
    EXPECT_EQ(zoneProbe.tExit, 1);
    EXPECT_GE(zoneProbe.tStay, 1);
    EXPECT_EQ(ballProbe.tEnter, 1);
    EXPECT_EQ(ballProbe.tExit, 1);
    EXPECT_EQ(zoneProbe.enter + ballProbe.enter, 0);  // no collision with a trigger
    EXPECT_LT(ball.GetTransform().Position().y, 4.0f);  // fell through
}

TEST_F(PhysicsFixture, CompoundGathersDescendantsAndSplitsOffANestedBody) {
    auto& root = DynamicBox({0, 5, 0}, {1, 1, 1}, 10);
    auto& child = GameObject::Create("child", &root.GetTransform());
    child.GetTransform().SetLocalPosition({2, 0, 0});
    auto& childBox = child.AddComponent<BoxCollider>();
    Step();
    auto* rb = root.GetComponent<Rigidbody>();
    EXPECT_EQ(rb->CompoundColliders().size(), 2u);
    EXPECT_EQ(childBox.AttachedRigidbody(), rb);
    EXPECT_NEAR(rb->CenterOfMass().x, 1.0f, 1e-3f);  // equal volumes
    auto& childBody = child.AddComponent<Rigidbody>();
    // Ownership changes as soon as the body is added, without a step; the old body's collider list
    // and centre of mass are read after the next step.
    EXPECT_EQ(childBox.AttachedRigidbody(), &childBody);
    Step();
    EXPECT_EQ(rb->CompoundColliders().size(), 1u);
    EXPECT_NEAR(rb->CenterOfMass().x, 0.0f, 1e-3f);
    EXPECT_EQ(child.GetTransform().Parent(), &root.GetTransform());  // stays parented
    // Removing the nested body hands its collider back to the nearest body above it, again before
    // any step.
    Object::Destroy(&childBody);
    EXPECT_EQ(childBox.AttachedRigidbody(), rb);
}

TEST_F(PhysicsFixture, CentreOfMassSetEveryStepKeepsThePose) {
    auto& box = DynamicBox({0, 3, 0}, {2, 1, 4}, 100);
    auto& rb = *box.GetComponent<Rigidbody>();
    physics.SetGravity(Vector3::zero);
    Step();
    for (int i = 0; i < 10; ++i) {
        rb.SetCenterOfMass({0, -0.1f * i, 0.05f * i});
        Step();
        EXPECT_NEAR((box.GetTransform().Position() - Vector3{0, 3, 0}).Magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR((rb.WorldCenterOfMass() - Vector3{0, 3 - 0.1f * i, 0.05f * i}).Magnitude(), 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsFixture, LayerMatrixLetsIgnoredLayersPassThrough) {
    auto& ground = StaticBox({0, -0.5f, 0}, {20, 1, 20});
    ground.SetLayer(Layers::NameToLayer("IgnoreCar"));
    auto& car = DynamicBox({0, 1, 0}, {1, 1, 1}, 1);
    car.SetLayer(Layers::NameToLayer("Car"));
    auto& other = DynamicBox({3, 1, 0}, {1, 1, 1}, 1);
    Seconds(1.0f);
    // One second of free fall is about 4.9 units, so a car that passes through ends near -3.9. The
    // other box keeps its default layer and shows that the ground is solid.
    EXPECT_LT(car.GetTransform().Position().y, -1.0f);
    EXPECT_NEAR(other.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDocumented) {
    physics.SetGravity(Vector3::zero);
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step of AddForce(10) on 2 kg
    };
    const float h = Time::FixedDeltaTime();
    // With a step of 0.02 s the four results are 10 * 0.02 / 2 = 0.1, 10 * 0.02 = 0.2, 10 / 2 = 5
    // and 10. Force and Impulse divide by the mass, and the first two modes scale with the step.
    for (Case c : {Case{ForceMode::Force, 10 * h / 2}, Case{ForceMode::Acceleration, 10 * h},
                   Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
        auto& b = DynamicBox({0, 0, 0}, {1, 1, 1}, 2);
        auto& rb = *b.GetComponent<Rigidbody>();
        rb.SetAngularDrag(0);
        Step();
        rb.AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        // Removed at once, because the next case puts its box in the same place and an overlap
        // would push it.
        Object::DestroyImmediate(&b);
    }
}

TEST_F(PhysicsFixture, KinematicMoveCarriesVelocityAndTeleportDoesNot) {
    physics.SetGravity(Vector3::zero);
    auto& k = DynamicBox({0, 0, 0}, {1, 1, 1}, 1);
    auto& rb = *k.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    Step();
    rb.MovePosition({0.1f, 0, 0});
    Step();
    EXPECT_NEAR(k.GetTransform().Position().x, 0.1f, 1e-4f);
    // Written through the transform, not the body, so the next step has to carry the new position
    // over to the body.
    k.GetTransform().SetPosition({5, 0, 0});
    Step();
    EXPECT_NEAR(rb.Position().x, 5.0f, 1e-4f);
}

TEST_F(PhysicsFixture, RaysReportFirstHitsSkipStartingInsideAndHonourMasksAndTriggers) {
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    auto& box = StaticBox({0, 1, 5}, {1, 1, 1});
    auto& trig = StaticBox({0, 1, 2}, {1, 1, 1});
    trig.GetComponent<BoxCollider>()->SetIsTrigger(true);
    RaycastHit hit;
    // With triggers ignored the ray passes the trigger at z = 2 and stops at the near face of the
    // box, 5 - 0.5 = 4.5 away. With triggers included the first face is at 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.GetCollider(), box.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_TRUE(hit.isTrigger);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    // From inside the box: the box is not reported.
    EXPECT_FALSE(Physics::Raycast({0, 1, 5}, {0, 0, 1}, hit, 100));
    // Down onto the ground.
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Mask: the box on another layer is skipped.
    box.SetLayer(Layers::NameToLayer("Car"));
    // The mask admits layer 0 alone, and the box has just been moved to another layer.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, 1 << 0, QueryTriggerInteraction::Ignore));
    std::array<RaycastHit, 4> buffer;
    int n = Physics::RaycastNonAlloc({0, 1, -1}, {0, 0, 1}, buffer, 100, Physics::AllLayers,
                                     QueryTriggerInteraction::Collide);
    // From z = -1 the hits are the trigger at 2.5 and the box at 5.5; the buffer's other two slots
    // stay unused. The results come nearest first.
    ASSERT_EQ(n, 2);
    EXPECT_LT(buffer[0].distance, buffer[1].distance);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::zero, hit));  // no direction
    // A NaN length must be turned down like a missing direction, giving no hit.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, std::nanf("")));
}

TEST_F(PhysicsFixture, SphereCastAndOverlapsFindColliders) {
    auto& a = StaticBox({0, 0, 5}, {1, 1, 1});
    auto& b = StaticBox({10, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    // The centre line passes 0.3 beside the box, so a plain ray would miss. The sphere touches the
    // edge when its centre is still 0.4 short of the face, since 0.3 and 0.4 make a radius of 0.5,
    // so the distance is about 4.1.
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.GetCollider(), a.GetComponent<Collider>());
    EXPECT_LT(hit.distance, 4.5f);
    auto found = Physics::OverlapSphere({0, 0, 4.2f}, 0.5f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a.GetComponent<Collider>());
    // The box ends at z = 0.5. A sphere at 0.9 reaches back to 0.4 and overlaps it; one at 2
    // reaches only 1.5.
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 0.9f}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({10, 0, 2}, 0.5f));
    // The second argument is half extents: x runs from -1 to 11 and z from -0.5 to 5.5, which
    // takes in both boxes. Read as full sizes it would reach neither.
    EXPECT_EQ(Physics::OverlapBox({5, 0, 2.5f}, {6, 1, 3}).size(), 2u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4.2f}, 0.5f, 1 << 5).size(), 0u);
    (void)b;
}

TEST_F(PhysicsFixture, ReassigningAMeshInsideAContactCallbackRebuildsTheShape) {
    auto& g = GameObject::Create("ground");
    auto& mc = g.AddComponent<MeshCollider>();
    auto quad = [](float y) {
        CollisionMesh m;
        m.vertices = {{-10, y, -10}, {-10, y, 10}, {10, y, 10}, {10, y, -10}};
        m.triangles = {0, 1, 2, 0, 2, 3};
        return m;
    };
    mc.SetSharedMesh(quad(0));
    auto& box = DynamicBox({0, 0.6f, 0}, {1, 1, 1}, 1);
    auto& probe = g.AddComponent<Probe>();
    // Swaps the mesh while its own contact is being reported, so the shape being replaced is the
    // one in the current hit. Landing on the lower floor may run this again, which sets the same
    // mesh; hence the test asks for at least one enter.
    probe.onEnter = [&](const Collision&) {
        mc.ClearMesh();
        mc.SetSharedMesh(quad(-1));
    };
    Seconds(0.5f);
    EXPECT_GE(probe.enter, 1);
    RaycastHit hit;
    // Cast well away from the box, so the hit is on the new floor at -1 and not on the box.
    ASSERT_TRUE(Physics::Raycast({5, 5, 5}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-3f);
    Seconds(1.0f);
    // Resting on the new floor puts the centre at -1 + 0.5 = -0.5.
    EXPECT_NEAR(box.GetTransform().Position().y, -0.5f, 0.03f);
}

TEST_F(PhysicsFixture, ColliderBoundsAndClosestPoint) {
    auto& o = StaticBox({1, 2, 3}, {2, 2, 2});
    auto& c = *o.GetComponent<BoxCollider>();
    Bounds b = c.GetBounds();
    EXPECT_NEAR(b.Min().x, 0.0f, 1e-3f);
    EXPECT_NEAR(b.Max().z, 4.0f, 1e-3f);
    // A point outside is brought to the surface, here x = 5 to the face at 1 + 1 = 2, while a
    // point inside comes back unchanged.
    Vector3 p = c.ClosestPoint({5, 2, 3});
    EXPECT_NEAR(p.x, 2.0f, 1e-2f);
    EXPECT_NEAR((c.ClosestPoint({1, 2, 3}) - Vector3{1, 2, 3}).Magnitude(), 0.0f, 1e-4f);
}

struct HingeCase {
    float breakFactor;  // break force as a multiple of the hanging weight
    bool breaks;
};

class HingeBreak : public PhysicsFixture, public ::testing::WithParamInterface<HingeCase> {};

// The box weighs 10 * 9.81 = 98.1 and hangs from an anchor at its top end. A limit of 1.5 times
// that, 147.15, holds; 0.7 times, 68.67, gives way.
TEST_P(HingeBreak, BreaksAboveItsBreakForceOnly) {
    auto& o = DynamicBox({0, 5, 0}, {0.2f, 1, 0.2f}, 10);
    auto& hinge = o.AddComponent<HingeJoint>();
    hinge.SetAnchor({0, 0.5f, 0});
    hinge.SetAxis({1, 0, 0});
    hinge.SetBreakForce(10 * 9.81f * GetParam().breakFactor);
    auto& probe = o.AddComponent<Probe>();
    // Watches the joint without relying on a raw pointer: breaking destroys the component, and the
    // reference then tests false.
    Ref<HingeJoint> ref(hinge);
    Seconds(2.0f);
    EXPECT_EQ(probe.breaks, GetParam().breaks ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(ref), !GetParam().breaks);
    if (GetParam().breaks) EXPECT_LT(o.GetTransform().Position().y, 0.0f);
    else EXPECT_NEAR(o.GetTransform().Position().y, 5.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Loads, HingeBreak, ::testing::Values(HingeCase{1.5f, false}, HingeCase{0.7f, true}));

TEST_F(PhysicsFixture, HingeLimitsAndMotorAndDestroyedJointLeavesAtOnce) {
    physics.SetGravity(Vector3::zero);
    auto& o = DynamicBox({0, 5, 0}, {0.2f, 1, 0.2f}, 1);
    auto& hinge = o.AddComponent<HingeJoint>();
    hinge.SetAnchor({0, 0.5f, 0});
    hinge.SetAxis({1, 0, 0});
    hinge.SetUseMotor(true);
    // At 90 degrees per second the motor reaches the 30 degree limit in about a third of a second,
    // then keeps pushing against it for the rest of the 2 s.
    hinge.SetMotor({90, 100, false});
    hinge.SetUseLimits(true);
    hinge.SetLimits({-30, 30, 0});
    Seconds(2.0f);
    // The absolute value leaves the direction of turning open; the test is about the limit.
    EXPECT_NEAR(std::fabs(hinge.Angle()), 30.0f, 2.0f);
    Object::Destroy(&hinge);
    // Set before any further step, so a joint still in the simulation would hold the box back.
    o.GetComponent<Rigidbody>()->SetVelocity({0, 1, 0});
    Seconds(1.0f);
    EXPECT_GT(o.GetTransform().Position().y, 5.5f);  // free
}

// A trailer hung on a drawbar (angles locked, so its anchor stays 1 m ahead of its centre):
// past the limit the soft stop acts as the spring it describes, sagging by weight / k.
TEST(ConfigurableJoint, SoftLinearLimitHoldsATrailerAsItsSpring) {
    struct Case {
        float spring, damper;
    };
    for (Case k : {Case{20000, 500}, Case{5000, 300}, Case{1e6f, 2e4f}}) {
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        auto make = [](Vector3 pos, float mass) -> GameObject& {
            auto& o = GameObject::Create("box");
            o.GetTransform().SetPosition(pos);
            o.AddComponent<BoxCollider>().SetSize({1, 1, 1});
            o.AddComponent<Rigidbody>().SetMass(mass);
            return o;
        };
        auto& car = make({0, 5, 0}, 100);
        // Kinematic, so the trailer's weight cannot pull the car down and the sag is measured from
        // a fixed point.
        car.GetComponent<Rigidbody>()->SetIsKinematic(true);
        auto& trailer = make({0, 5, -2}, 50);
        auto& j = trailer.AddComponent<ConfigurableJoint>();
        j.SetConnectedBody(car.GetComponent<Rigidbody>());
        j.SetAnchor({0, 0, 1});
        j.SetXMotion(ConfigurableJointMotion::Limited);
        j.SetYMotion(ConfigurableJointMotion::Limited);
        j.SetZMotion(ConfigurableJointMotion::Limited);
        j.SetAngularXMotion(ConfigurableJointMotion::Locked);
        j.SetAngularYMotion(ConfigurableJointMotion::Locked);
        j.SetAngularZMotion(ConfigurableJointMotion::Locked);
        // The anchor may move freely by 0.2 before the spring acts, so the trailer first drops
        // that far and the spring's stretch comes on top.
        j.SetLinearLimit({0.2f, 0});
        j.SetLinearLimitSpring({k.spring, k.damper});
        for (int i = 0; i < 150; ++i) w.Tick(Time::FixedDeltaTime());
        Vector3 p = trailer.GetTransform().Position();
        EXPECT_GT(p.y, 4.0f) << k.spring;  // held up by the car
        EXPECT_LT(p.y, 5.0f) << k.spring;
        const float sag = 50 * 9.81f / k.spring;
        // The weight is 50 * 9.81 = 490.5, so a spring of 20000 stretches by about 0.025 and the
        // trailer rests near 5 - 0.2 - 0.025 = 4.775. The fixed 0.002 matters for the stiffest
        // spring, whose sag is about 0.0005, where a tenth would be too tight.
        EXPECT_NEAR(5.0f - 0.2f - p.y, sag, 0.1f * sag + 0.002f) << k.spring;
        // Near-zero speed shows that the trailer has settled, so the height above is not a point
        // caught in mid-swing.
        EXPECT_NEAR(trailer.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.01f) << k.spring;
    }
}

}  // namespace
}  // namespace phystest
