// A filtered box overlap answers as the plain one does, less what the filter
// leaves out; a query batch syncs the world once.
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace phystest {
namespace {

std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c ? c->GetGameObject().Name() : "null");
    return names;
}

TEST_F(PhysicsFixture, AFilteredBoxOverlapKeepsThePlainOnesOrder) {
    const char* names[] = {"a", "b", "c", "d", "far"};
    const Vector3 at[] = {{0, 0, 1}, {0, 0, 4}, {1.5f, 0, 7}, {-1.5f, 0, 9}, {0, 0, 40}};
    for (int i = 0; i < 5; ++i) StaticBox(at[i], {1, 1, 1}).SetName(names[i]);
    Step();
    const Vector3 centre{0, 0, 5}, half{3, 2, 6};
    const auto all = Names(Physics::OverlapBox(centre, half));
    ASSERT_EQ(all.size(), 4u);
    struct Case {
        const char* name;
        Physics::ColliderKeep keep;
    };
    const Case cases[] = {
        {"everything", [](const Collider&) { return true; }},
        {"nothing", [](const Collider&) { return false; }},
        {"b and d", [](const Collider& c) { return c.GetGameObject().Name() == "b" || c.GetGameObject().Name() == "d"; }},
        {"no filter", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const auto& n : all)
            if (!c.keep || c.keep(*GameObject::Find(n)->GetComponent<Collider>())) expected.push_back(n);
        EXPECT_EQ(Names(Physics::OverlapBoxWhere(centre, half, c.keep)), expected);
    }
}

TEST_F(PhysicsFixture, QueriesInABatchSeeTheWorldAsTheBatchOpened) {
    auto& box = StaticBox({0, 0, 5}, {1, 1, 1});
    Step();
    RaycastHit hit;
    const auto distance = [&] {
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50) ? hit.distance : -1.0f;
    };
    ASSERT_NEAR(distance(), 4.5f, 1e-3f);
    {
        const Physics::QueryBatch batch;
        EXPECT_NEAR(distance(), 4.5f, 1e-3f);
        box.GetTransform().SetPosition({0, 0, 10});
        // Not synced again inside the batch: that is what it saves.
        EXPECT_NEAR(distance(), 4.5f, 1e-3f);
        {
            const Physics::QueryBatch inner;
            EXPECT_NEAR(distance(), 4.5f, 1e-3f);
        }
        // The outer batch is still open.
        EXPECT_NEAR(distance(), 4.5f, 1e-3f);
    }
    EXPECT_NEAR(distance(), 9.5f, 1e-3f);
    // Without a batch every query sees the change at once.
    box.GetTransform().SetPosition({0, 0, 3});
    EXPECT_NEAR(distance(), 2.5f, 1e-3f);
    // A batch opened after a change syncs first.
    box.GetTransform().SetPosition({0, 0, 6});
    const Physics::QueryBatch late;
    EXPECT_NEAR(distance(), 5.5f, 1e-3f);
}

}  // namespace
}  // namespace phystest
