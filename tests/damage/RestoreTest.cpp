// Repairs: only with a respawn source in the scene; the immediate repair
// puts every vertex, the mass and the total back; the animated one blends.
#include "DamageFixture.h"
#include "platform/core/Time.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/RespawnPointSource.h"

using namespace damage_test;

namespace {

// Shared precondition of the tests below: one head-on hit must leave moved vertices and a positive
// total, otherwise a later check for a full repair would pass on an undamaged car. An ASSERT
// returns only from this helper, so on failure the calling test is marked failed but its body
// still runs on.
void Wreck(Car& car) {
    car.damage->OnCollision(HeadOn(20.0f, 4), false);
    ASSERT_GT(car.Moved(), 0);
    ASSERT_GT(car.damage->CurrentDamage, 0.0f);
}

}  // namespace

TEST(DamageRestore, WithoutRespawnSourceNothingHappens) {
    Car car;
    car.damage->Init();
    Wreck(car);
    int restores = 0;
    car.damage->OnRestoreAction.Subscribe([&] { ++restores; });
    // Taken after the hit, so the check after the repair call compares with the exact damaged
    // total and not merely with a nonzero one.
    const float total = car.damage->CurrentDamage;
    car.damage->RestoreCar();
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(car.damage->CurrentDamage, total);
    EXPECT_GT(car.Moved(), 0);
}

TEST(DamageRestore, ImmediateRestorePutsEverythingBackExactly) {
    Car car;
    GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
    auto& bumper = GameObject::Create("Bumper", &car.root->GetTransform()).AddComponent<Velk::DetachableObject>();
    bumper.GetTransform().SetLocalPosition({0, 0, 1});
    bumper.Mass = 12.0f;
    bumper.LooseForce = 0.5f;
    car.damage->Init();
    // Plain auto makes this a copy, taken before the hit, so the later deformation can't reach the
    // reference shape.
    const auto shape = car.panel->GetComponent<platform::MeshFilter>()->SharedMesh()->Vertices();
    Wreck(car);
    ASSERT_TRUE(bumper.IsLoose());
    // The loose bumper takes its own mass off the body: 1600 - 12 = 1588 until the repair.
    EXPECT_FLOAT_EQ(car.rb->Mass(), 1600.0f - 12.0f);

    int restores = 0;
    car.damage->OnRestoreAction.Subscribe([&] { ++restores; });
    car.damage->RestoreCar();
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(car.Panel().Verts, car.Panel().InitialVerts);
    EXPECT_EQ(car.panel->GetComponent<platform::MeshFilter>()->SharedMesh()->Vertices(), shape);
    EXPECT_EQ(car.damage->CurrentDamage, 0.0f);
    EXPECT_FLOAT_EQ(car.rb->Mass(), 1600.0f);
    EXPECT_FALSE(bumper.IsLoose());
    EXPECT_EQ(bumper.GetTransform().LocalPosition(), (Vector3{0, 0, 1}));
}

TEST(DamageRestore, AnimatedRestoreBlendsBackAndResetsTheTotalOnTheMoveBack) {
    Car car;
    GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
    car.rb->SetIsKinematic(false);
    car.damage->SmoothMeshRestore = true;
    car.world.Tick(platform::Time::FixedDeltaTime());
    Wreck(car);
    car.damage->RestoreCar();
    EXPECT_TRUE(car.damage->IsRestoring());
    EXPECT_GT(car.damage->CurrentDamage, 0.0f) << "the total resets only when the move back ends";
    bool sawBetween = false;
    // The limit of 100 steps turns a repair that never ends into a failed check instead of a hang.
    for (int i = 0; i < 100 && car.damage->IsRestoring(); ++i) {
        car.world.Tick(platform::Time::FixedDeltaTime());
        // Moved vertices with a zero total exist only between the end of the move back and the end
        // of the blend.
        if (car.Moved() > 0 && car.damage->CurrentDamage == 0.0f) sawBetween = true;
    }
    EXPECT_FALSE(car.damage->IsRestoring());
    EXPECT_TRUE(sawBetween) << "the meshes blend over frames after the move back";
    EXPECT_EQ(car.Moved(), 0);
    EXPECT_EQ(car.damage->CurrentDamage, 0.0f);
    EXPECT_FALSE(car.rb->IsKinematic());
}
