/*
 * Checks how a part loses and regains health and which events it raises on the way, then how a
 * moveable part returns to its place. Each test creates a world and a part with default health of
 * 100; the health tests that look at events attach a Recorder before the first hit, because it
 * sees only what is raised after subscribing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/World.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/damage/MoveableDO.h"

using namespace Velk;
using platform::GameObject;
using platform::Vector3;
using platform::World;

namespace {

// The callbacks keep a pointer to this object, so it must stay in place and alive for as long as
// the part raises events.
struct Recorder {
    std::vector<float> changes;
    int deaths = 0;
    void Watch(DamageableObject& part) {
        part.OnChangeHealthAction.Subscribe([this](float d) { changes.push_back(d); });
        part.OnDeathAction.Subscribe([this] { ++deaths; });
    }
};

}  // namespace

TEST(DamageableObject, OverkillRaisesTheFullDamageThenDiesOnce) {
    World w;
    auto& part = GameObject::Create("Part").AddComponent<DamageableObject>();
    Recorder rec;
    rec.Watch(part);
    part.SetDamage(150.0f);
    // Health may go below zero, 100 - 150 = -50, and the event carries the full -150; only the
    // percentage stops at zero.
    EXPECT_FLOAT_EQ(part.Health, -50.0f);
    EXPECT_EQ(rec.changes, std::vector<float>{-150.0f});
    EXPECT_EQ(rec.deaths, 1);
    EXPECT_TRUE(part.IsDead());
    EXPECT_FLOAT_EQ(part.HealthPercent(), 0.0f);
    part.SetDamage(10.0f);
    part.Kill();
    EXPECT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.deaths, 1);
}

TEST(DamageableObject, RestoreRaisesTheDifferenceOnlyWhenDamaged) {
    World w;
    auto& part = GameObject::Create("Part").AddComponent<DamageableObject>();
    Recorder rec;
    rec.Watch(part);
    part.RestoreObject();
    EXPECT_TRUE(rec.changes.empty());
    part.SetDamage(150.0f);
    // The event carries the distance back to the initial health: 100 - (-50) = 150.
    part.RestoreObject();
    ASSERT_EQ(rec.changes.size(), 2u);
    EXPECT_FLOAT_EQ(rec.changes[1], 150.0f);
    EXPECT_FLOAT_EQ(part.Health, 100.0f);
    EXPECT_FLOAT_EQ(part.HealthPercent(), 1.0f);
}

TEST(DamageableObject, DamageIsClampedToZeroAndMaxDamage) {
    struct Case {
        float damage, expectedHealth, expectedChange;
    };
    // 500 is cut to the maximum of 40, leaving 60. -5 is raised to 0, so it cannot heal, yet it
    // still raises one event.
    for (Case c : {Case{500.0f, 60.0f, -40.0f}, Case{-5.0f, 100.0f, -0.0f}}) {
        World w;
        auto& part = GameObject::Create("Part").AddComponent<DamageableObject>();
        part.MaxDamage = 40.0f;
        Recorder rec;
        rec.Watch(part);
        part.SetDamage(c.damage);
        EXPECT_FLOAT_EQ(part.Health, c.expectedHealth) << c.damage;
        ASSERT_EQ(rec.changes.size(), 1u) << c.damage;
        EXPECT_FLOAT_EQ(rec.changes[0], c.expectedChange) << c.damage;
    }
}

TEST(DamageableObject, ZeroInitialHealthGivesAFiniteHealthPercent) {
    World w;
    auto& go = GameObject::Create("Part");
    // Health is set while the object is inactive so that activation records 0 as the initial
    // value.
    go.SetActive(false);
    auto& part = go.AddComponent<DamageableObject>();
    part.Health = 0.0f;
    go.SetActive(true);
    EXPECT_EQ(part.InitHealth(), 0.0f);
    EXPECT_FLOAT_EQ(part.HealthPercent(), 0.0f);
    part.Health = 5.0f;  // healed by hand
    // Leaves 4 health over an initial 0, which a plain division would turn into infinity.
    part.SetDamage(1.0f);
    EXPECT_TRUE(std::isfinite(part.HealthPercent()));
}

TEST(MoveableDO, MovesAccumulateAndRestorePutsThePartBack) {
    World w;
    auto& root = GameObject::Create("Car");
    auto& go = GameObject::Create("Door", &root.GetTransform());
    go.GetTransform().SetLocalPosition({1, 2, 3});
    auto& part = go.AddComponent<MoveableDO>();
    part.MoveObject({0, 0.1f, 0});
    part.MoveObject({0, 0.1f, 0});
    EXPECT_NEAR(go.GetTransform().LocalPosition().y, 2.2f, 1e-5f);
    part.RestoreObject();
    EXPECT_EQ(go.GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
}
