/*
 * Checks the hierarchy helpers on a small object tree: ancestor tests, the search for the topmost
 * component among the parents, and switching a whole object through one of its components. Each
 * test builds its own tree, so activity changes do not leak between them.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "vehicle/SceneExtensions.h"

using platform::Component;
using platform::GameObject;
using platform::Transform;
using Velk::TransformExtensions;

namespace {

// Empty marker types: Part sits on three of the objects, and Other on none, for the search that
// must fail.
struct Part : Component {};
struct Other : Component {};

// root (Part) -> body (Part) -> door -> handle (Part); sibling under root; a separate lone root.
struct Hierarchy {
    // The world is declared first because members are built in order and the objects below are
    // created in it without naming it. Parents come before children for the same reason.
    platform::World world;
    GameObject& root = GameObject::Create("root");
    GameObject& body = GameObject::Create("body", &root.GetTransform());
    GameObject& door = GameObject::Create("door", &body.GetTransform());
    GameObject& handle = GameObject::Create("handle", &door.GetTransform());
    GameObject& sibling = GameObject::Create("sibling", &root.GetTransform());
    GameObject& lone = GameObject::Create("lone");
    Hierarchy() {
        root.AddComponent<Part>();
        body.AddComponent<Part>();
        handle.AddComponent<Part>();
    }
};

}  // namespace

TEST(TransformExtensions, CheckParent) {
    Hierarchy h;
    struct Case { GameObject* t; GameObject* p; bool expected; };
    const Case cases[] = {
        {&h.handle, &h.door, true},    // parent
        {&h.handle, &h.root, true},    // any further ancestor
        {&h.handle, &h.handle, false}, // never its own parent
        {&h.root, &h.root, false},
        {&h.root, &h.handle, false},   // a root has no parent at all
        {&h.root, &h.lone, false},
        {&h.door, &h.handle, false},   // a child is not a parent
        {&h.handle, &h.sibling, false},
        {&h.lone, &h.root, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TransformExtensions::CheckParent(c.t->GetTransform(), c.p->GetTransform()), c.expected)
            << c.t->Name() << " under " << c.p->Name();
    }
    // The pointer form takes null on either side and answers false.
    EXPECT_FALSE(TransformExtensions::CheckParent(nullptr, &h.root.GetTransform()));
    EXPECT_FALSE(TransformExtensions::CheckParent(&h.handle.GetTransform(), nullptr));
}

TEST(TransformExtensions, GetTopmostParentComponent) {
    Hierarchy h;
    // The search starts at the parent. From handle it passes body's Part and keeps going, so
    // root's Part is the result.
    auto top = [](GameObject& o) { return TransformExtensions::GetTopmostParentComponent<Part>(o.GetTransform()); };
    EXPECT_EQ(top(h.handle), h.root.GetComponent<Part>());  // nearest the root wins over body's
    EXPECT_EQ(top(h.door), h.root.GetComponent<Part>());
    EXPECT_EQ(top(h.body), h.root.GetComponent<Part>());
    EXPECT_EQ(top(h.root), nullptr);  // the object itself is not examined
    EXPECT_EQ(top(h.lone), nullptr);
    EXPECT_EQ(TransformExtensions::GetTopmostParentComponent<Other>(h.handle.GetTransform()), nullptr);
    // The cast chooses the pointer overload, since nullptr alone has no Transform type.
    EXPECT_EQ(TransformExtensions::GetTopmostParentComponent<Part>(static_cast<Transform*>(nullptr)), nullptr);

    // Inactive ancestors still count.
    h.root.SetActive(false);
    EXPECT_EQ(top(h.handle), h.root.GetComponent<Part>());
}

TEST(OtherExtentions, SetActiveSwitchesTheWholeObject) {
    Hierarchy h;
    Part& part = *h.body.GetComponent<Part>();
    Velk::OtherExtentions::SetActive(part, false);
    EXPECT_FALSE(h.body.ActiveSelf());
    // Handle's own flag is untouched. It is inactive because body above it is, so it comes back
    // when body does.
    EXPECT_FALSE(h.handle.ActiveInHierarchy());
    EXPECT_TRUE(h.root.ActiveSelf());
    Velk::OtherExtentions::SetActive(&part, true);
    EXPECT_TRUE(h.body.ActiveSelf());
    EXPECT_TRUE(h.handle.ActiveInHierarchy());
    Velk::OtherExtentions::SetActive(static_cast<Component*>(nullptr), false);  // no-op
}
