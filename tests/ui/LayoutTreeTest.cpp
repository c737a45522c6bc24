#include "UITestKit.h"

using namespace uitest;

namespace {

// A layout pass down a tree places every object where placing it alone (from
// its own chain of parents) would: the walk hands each child its parent's rectangle.
TEST_F(UITest, ALayoutPassDownATreePlacesEachObjectAsItsOwnChainWould) {
    struct Node {
        const char* name;
        int parent;  // index into the table, -1 for the canvas
        Vector2 anchorMin, anchorMax, pivot, pos, size;
    };
    const Node nodes[] = {
        {"panel", -1, {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -5}, {-60, -40}},
        {"column", 0, {0.2f, 0.1f}, {0.8f, 0.9f}, {0, 1}, {4, -6}, {-10, 0}},
        {"corner", 1, {1, 0}, {1, 0}, {1, 0}, {-8, 12}, {120, 48}},
        {"fill", 2, {0, 0}, {1, 1}, {0.25f, 0.75f}, {3, 3}, {-6, -6}},
        {"label", 3, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -2}, {40, 10}},
        {"side", 1, {0, 0.5f}, {0.3f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 30}},
    };
    World w;
    UISystem& sys = UISystem::Get();
    sys.SetScreenSize(Vector2(1920, 1080));
    RectTransform& root = CreateUIObject("Canvas");
    root.GetGameObject().AddComponent<Canvas>();
    sys.UpdateLayout();
    std::vector<RectTransform*> made;
    for (const Node& n : nodes) {
        RectTransform& rt = CreateUIObject(n.name, n.parent < 0 ? &root : made[static_cast<std::size_t>(n.parent)]);
        rt.SetAnchorMin(n.anchorMin);
        rt.SetAnchorMax(n.anchorMax);
        rt.SetPivot(n.pivot);
        rt.SetAnchoredPosition(n.pos);
        rt.SetSizeDelta(n.size);
        made.push_back(&rt);
    }
    // Resizing the panel lays out everything under it in one pass.
    for (Vector2 size : {Vector2(-200, -100), Vector2(-20, -300), Vector2(0, 0)}) {
        made[0]->SetSizeDelta(size);
        std::vector<Vector3> walked;
        for (RectTransform* rt : made) walked.push_back(rt->GetTransform().LocalPosition());
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(std::string(nodes[i].name) + " with the panel at " + std::to_string(size.x) + "," +
                         std::to_string(size.y));
            // Its screen corners place it again from its own chain of parents.
            (void)made[i]->ScreenRect();
            const Vector3 placed = made[i]->GetTransform().LocalPosition();
            EXPECT_FLOAT_EQ(walked[i].x, placed.x);
            EXPECT_FLOAT_EQ(walked[i].y, placed.y);
        }
    }
    // One hand-worked case: the column's top-left corner within a 1860 x 1040 panel.
    made[0]->SetSizeDelta({-60, -40});
    const Vector3 column = made[1]->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(column.x, -930 + 0.2f * 1860 + 4);
    EXPECT_FLOAT_EQ(column.y, -520 + 0.9f * 1040 - 6);
}

}  // namespace
