/*
 * Checks a scene hierarchy through world and local poses, re-parenting, pose versions and child
 * order. Each test declares a World before it creates its objects, then reaches them through their
 * Transform. Moves are made on one object and read on a relative, so the results depend on the
 * parent chain. Where a call is to be refused, a LogCapture is started after the setup and the
 * error count is checked along with the unchanged state.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace platform;

namespace {

TEST(Transforms, HierarchyComposesPoseAndScale) {
    World w;
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent.GetTransform());
    Transform& pt = parent.GetTransform();
    Transform& ct = child.GetTransform();
    pt.SetPosition({10, 0, 0});
    pt.SetRotation(Quaternion::Euler(0, 90, 0));
    pt.SetLocalScale({2, 2, 2});
    ct.SetLocalPosition({0, 0, 1});
    EXPECT_EQ(ct.Position(), Vector3(12, 0, 0));  // forward of a parent turned right, scaled 2
    EXPECT_EQ(ct.Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(pt.InverseTransformPoint(ct.Position()), Vector3(0, 0, 1));
    EXPECT_EQ(pt.TransformDirection(Vector3::forward), Vector3::right);
    // TransformDirection above only rotates, so its result keeps length 1; TransformVector also
    // applies the scale of 2.
    EXPECT_EQ(pt.TransformVector(Vector3::forward), Vector3(2, 0, 0));
    ct.SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). The turn about y leaves it alone and the
    // scale of 2 halves it.
    EXPECT_EQ(ct.LocalPosition(), Vector3(0, 2.5f, 0));
}

TEST(Transforms, SetParentKeepsOrResetsTheWorldPose) {
    World w;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    a.GetTransform().SetPosition({5, 0, 0});
    b.GetTransform().SetPosition({1, 1, 1});
    b.GetTransform().SetParent(&a.GetTransform(), true);
    EXPECT_EQ(b.GetTransform().Position(), Vector3(1, 1, 1));
    // The parent has no turn or scale, so this is (1, 1, 1) minus (5, 0, 0).
    EXPECT_EQ(b.GetTransform().LocalPosition(), Vector3(-4, 1, 1));
    b.GetTransform().SetParent(nullptr, false);
    // With false the local pose stays (-4, 1, 1) and, without a parent, becomes the world pose.
    EXPECT_EQ(b.GetTransform().Position(), Vector3(-4, 1, 1));
    LogCapture log;
    a.GetTransform().SetParent(&a.GetTransform());  // itself: refused
    // Has to succeed: it makes b a child of a, so that the next call would close a loop.
    b.GetTransform().SetParent(&a.GetTransform());
    a.GetTransform().SetParent(&b.GetTransform());  // a cycle: refused
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

TEST(Transforms, PoseVersionFollowsAncestorsAndRejectsNaN) {
    World w;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b", &a.GetTransform());
    auto v = b.GetTransform().PoseVersion();
    a.GetTransform().SetPosition({1, 0, 0});
    // b itself was not touched; its version must rise because its parent moved.
    EXPECT_GT(b.GetTransform().PoseVersion(), v);
    LogCapture log;
    b.GetTransform().SetLocalPosition({std::nanf(""), 0, 0});
    // The NaN was not stored, so b keeps local zero and sits where its parent is.
    EXPECT_EQ(b.GetTransform().Position(), Vector3(1, 0, 0));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(Transforms, SiblingOrderAndPaths) {
    World w;
    auto& root = GameObject::Create("root");
    auto& x = GameObject::Create("x", &root.GetTransform());
    GameObject::Create("y", &root.GetTransform());
    GameObject::Create("z", &x.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("x/z")->Name(), "z");
    EXPECT_EQ(root.GetTransform().Find("x/q"), nullptr);
    x.GetTransform().SetAsLastSibling();
    // x was created before y and so started at index 0; y moves down to make room.
    EXPECT_EQ(root.GetTransform().GetChild(1), &x.GetTransform());
    EXPECT_EQ(root.GetTransform().GetChild(5), nullptr);
    EXPECT_EQ(x.GetTransform().GetSiblingIndex(), 1);
}

}  // namespace
