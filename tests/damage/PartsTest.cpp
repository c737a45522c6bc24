// Glass, lamps and detachable parts: breaking, knocking loose, hanging on
// the hinge, falling off and coming back on a repair.
#include "DamageFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/render/Material.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/GlassDO.h"
#include "vehicle/damage/LightObject.h"
#include "vehicle/damage/RespawnPointSource.h"

using namespace damage_test;

namespace {

// A pane on the car's front edge, built inactive so its settings are in
// place when it wakes.
template <typename T>
T& Pane(Car& car, std::shared_ptr<platform::Material> broken) {
    auto& go = GameObject::Create("Pane", &car.root->GetTransform());
    go.SetActive(false);
    // The spot where a single HeadOn contact lands, so the pane takes the hit directly.
    go.GetTransform().SetLocalPosition({0, 0, 1});
    auto& renderer = go.AddComponent<platform::MeshRenderer>();
    renderer.SetSharedMaterial(platform::Material::Create(platform::ShaderKind::Transparent));
    auto& glass = go.AddComponent<T>();
    // Low enough for one solid hit to break it. At a share of at most 0.6 of the strength, 1.5 m/s
    // takes up to 0.9 and leaves the pane whole, while 20 m/s can take 12.
    glass.Health = 2.0f;
    glass.BrokenGlassMaterial = std::move(broken);
    go.SetActive(true);
    return glass;
}

}  // namespace

TEST(GlassDO, BreaksAtZeroHealthFromAHitAndComesBackOnRestore) {
    struct Case {
        const char* name;
        bool brokenMaterial;
    } cases[] = {{"pane without a broken look vanishes", false}, {"pane with a broken look swaps it in", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car car;
        GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
        auto broken = c.brokenMaterial ? platform::Material::Create(platform::ShaderKind::Lit) : nullptr;
        auto& glass = Pane<Velk::GlassDO>(car, broken);
        // Remembered before any hit, so the repair can be checked against the very same material
        // object.
        auto intact = glass.DefaultGlassMaterial();
        auto* renderer = glass.GetComponent<platform::MeshRenderer>();
        car.damage->Init();

        car.damage->OnCollision(HeadOn(1.5f), false);
        EXPECT_FALSE(glass.IsDead()) << "a light touch leaves the pane";
        car.damage->OnCollision(HeadOn(20.0f), false);
        ASSERT_TRUE(glass.IsDead());
        // Without a broken material the renderer is switched off; with one it stays on and shows
        // that material. The repair has to undo either outcome.
        EXPECT_EQ(renderer->Enabled(), c.brokenMaterial);
        if (c.brokenMaterial) {
            EXPECT_EQ(renderer->SharedMaterial(), broken);
        }

        car.damage->RestoreCar();
        EXPECT_FALSE(glass.IsDead());
        EXPECT_TRUE(renderer->Enabled());
        EXPECT_EQ(renderer->SharedMaterial(), intact);
    }
}

TEST(LightObject, BrokenLampStaysDarkAndShowsItsStateAfterRepair) {
    Car car;
    auto& lamp = Pane<Velk::LightObject>(car, platform::Material::Create(platform::ShaderKind::Lit, platform::Color::black));
    lamp.OnLightMaterial = platform::Material::Create(platform::ShaderKind::Emissive);
    car.world.Tick(0.02f);  // Start: off
    auto* renderer = lamp.GetComponent<platform::MeshRenderer>();
    lamp.Switch(true, false);
    EXPECT_EQ(renderer->SharedMaterial(), lamp.OnLightMaterial);
    lamp.Kill();
    EXPECT_EQ(renderer->SharedMaterial(), lamp.BrokenGlassMaterial);
    lamp.Switch(false, false);
    lamp.Switch(true, false);
    EXPECT_EQ(renderer->SharedMaterial(), lamp.BrokenGlassMaterial) << "a broken lamp ignores switching on";
    lamp.RestoreObject();
    // The last command while broken was "on": the repaired lamp shows it
    // (a brake pedal held through the repair lights the new lamp).
    EXPECT_TRUE(lamp.LightIsOn());
    EXPECT_EQ(renderer->SharedMaterial(), lamp.OnLightMaterial);
    lamp.Kill();
    lamp.Switch(false, false);
    lamp.RestoreObject();
    EXPECT_FALSE(lamp.LightIsOn());
    EXPECT_EQ(renderer->SharedMaterial(), lamp.DefaultGlassMaterial());
}

TEST(DetachableObject, LooseHealthAccumulatesOrComparesEachHit) {
    Car car;
    auto& part = GameObject::Create("Hood", &car.root->GetTransform()).AddComponent<Velk::DetachableObject>();
    part.LooseForce = 1.0f;
    part.SetDamageForce(0.4f);
    // Hits add up by default: 0.4 + 0.4 = 0.8 stays under the limit of 1, and the third makes 1.2
    // and knocks the part loose.
    part.SetDamageForce(0.4f);
    EXPECT_FALSE(part.IsLoose());
    part.SetDamageForce(0.4f);
    EXPECT_TRUE(part.IsLoose());

    auto& other = GameObject::Create("Door", &car.root->GetTransform()).AddComponent<Velk::DetachableObject>();
    other.LooseForce = 1.0f;
    other.UseLoseHealth = false;
    // With UseLoseHealth off each hit is compared alone, so ten hits of 0.99 do nothing although
    // they sum to 9.9. A hit equal to LooseForce is enough.
    for (int i = 0; i < 10; ++i) other.SetDamageForce(0.99f);
    EXPECT_FALSE(other.IsLoose());
    other.SetDamageForce(1.0f);
    EXPECT_TRUE(other.IsLoose());
}

// A door on a parked body: a heavy hit knocks it loose so it hangs on its
// hinge, a hard shove breaks the hinge, a repair puts it back on the car.
TEST(DetachableObject, DoorHangsThenFallsOffAndIsReattachedByRestore) {
    // Layer names are looked up below, so the table has to be loaded first.
    platform::Layers::EnsureLoaded();
    Car car;
    GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
    auto& doorObject = GameObject::Create("Door", &car.root->GetTransform());
    // Kept inactive until the joints, forces and check points are filled in, so the door wakes
    // with its final settings.
    doorObject.SetActive(false);
    doorObject.GetTransform().SetLocalPosition({1.0f, 0.5f, 0.8f});
    auto& box = GameObject::Create("Collider", &doorObject.GetTransform()).AddComponent<platform::BoxCollider>();
    // The box reaches from z = -1 to 0 in the door's space, so the door's origin, where the hinge
    // belongs, lies on its front edge.
    box.SetCenter({0, 0, -0.5f});
    box.SetSize({0.05f, 0.8f, 1.0f});
    auto& door = doorObject.AddComponent<Velk::DetachableObject>();
    door.Mass = 20.0f;
    door.LooseForce = 5.0f;
    door.BreakForce = 2000.0f;
    Velk::PartJoint hinge;
    hinge.hingeAxis = Vector3::up;
    hinge.useLimits = true;
    hinge.maxLimit = 70.0f;
    door.Joints = {hinge};
    door.DamageCheckPoints = {{0, 0, -0.5f}};
    doorObject.SetActive(true);
    car.world.Tick(0.02f);
    car.damage->Init();
    const int carLayer = platform::Layers::NameToLayer("Car");
    EXPECT_EQ(doorObject.Layer(), carLayer);

    Velk::DamageData hit;
    // Damage points are in world space; with the car at the origin this one is (1, 0.5, 0.3), the
    // middle of the door's length and its only check point.
    hit.DamagePoint = doorObject.GetTransform().TransformPoint({0, 0, -0.5f});
    // Points inwards from the car's right side. Its strength of 30 is well above the LooseForce of
    // 5.
    hit.DamageForce = {-30, 0, 0};
    hit.SurfaceNormal = {-1, 0, 0};
    car.damage->DoSetDamage(hit);
    ASSERT_TRUE(door.IsLoose());
    ASSERT_NE(door.Hinge(), nullptr);
    // A loose part has a body of its own, so its 20 kg leave the car's mass; otherwise they would
    // count twice.
    EXPECT_FLOAT_EQ(car.rb->Mass(), 1600.0f - 20.0f);
    // Half a second of simulation, in which the door's own weight and swing must not break the
    // hinge.
    for (int i = 0; i < 25; ++i) car.world.Tick(0.02f);
    EXPECT_TRUE(door.IsLoose());
    EXPECT_FALSE(door.IsDetached()) << "a loose door hangs on its hinge";
    EXPECT_EQ(doorObject.GetTransform().Parent(), &car.root->GetTransform());

    // An impulse of 3000 on 20 kg changes its speed by 150 m/s, far more than the hinge can hold
    // back. The loop gives the physics up to five steps to break the joint and stops as soon as it
    // does.
    door.RB()->AddForce({3000.0f, 0, 0}, platform::ForceMode::Impulse);
    for (int i = 0; i < 5 && !door.IsDetached(); ++i) car.world.Tick(0.02f);
    ASSERT_TRUE(door.IsDetached());
    EXPECT_EQ(doorObject.GetTransform().Parent(), nullptr);
    EXPECT_EQ(doorObject.Layer(), platform::Layers::NameToLayer("IgnoreCar"));

    car.damage->RestoreCar();
    EXPECT_FALSE(door.IsLoose());
    EXPECT_FALSE(door.IsDetached());
    EXPECT_EQ(doorObject.GetTransform().Parent(), &car.root->GetTransform());
    EXPECT_EQ(doorObject.GetTransform().LocalPosition(), (Vector3{1.0f, 0.5f, 0.8f}));
    // The door gives up its own body on repair, so it can move with the car again.
    EXPECT_EQ(door.RB(), nullptr);
    EXPECT_EQ(doorObject.Layer(), carLayer) << "a repaired part is back on the car's layer";
    EXPECT_EQ(box.GetGameObject().Layer(), carLayer);
    // The step lets the physics settle which body the collider belongs to; it must be the car's
    // again.
    car.world.Tick(0.02f);
    EXPECT_EQ(box.AttachedRigidbody(), car.rb);
}
