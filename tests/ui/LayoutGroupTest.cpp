/*
 * Checks how vertical, horizontal and grid layout groups place their children, and how a content
 * size fitter follows the result. Each test builds a canvas, a container and children, runs
 * UpdateLayout, and compares screen rectangles with sums of padding, spacing and preferred sizes.
 * Fields are set before that pass, and the vertical test runs a second one after hiding a row.
 */
#include "UITestKit.h"
#include "platform/ui/Layout.h"

using namespace uitest;

namespace {

// The size wish sits on a LayoutElement, so the parent group decides the real size. With flexW
// left at -1 the row claims no spare room: in the horizontal test such a row stays at 100 while
// the others grow.
RectTransform& Row(RectTransform& parent, float prefW, float prefH, float flexW = -1) {
    RectTransform& rt = CreateUIObject("row", &parent);
    auto& e = rt.GetGameObject().AddComponent<LayoutElement>();
    e.preferredWidth = prefW;
    e.preferredHeight = prefH;
    e.flexibleWidth = flexW;
    return rt;
}

TEST_F(UITest, VerticalGroupStacksChildrenFromTheTopAndFitterSizesTheContent) {
    RectTransform& root = MakeCanvas();
    RectTransform& list = Box(root, "list", 0, 0, 300, 100);
    // With the pivot on the top edge the fitter resizes the list downwards. That keeps `top` valid
    // after the second layout, when the height drops from 138 to 94; a centred pivot would lower
    // the top edge by 22.
    list.SetPivot({0.5f, 1});
    auto& group = list.GetGameObject().AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 5, 5};
    group.spacing = 4;
    group.childForceExpandWidth = true;
    auto& fitter = list.GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* rows[3];
    for (auto& r : rows) r = &Row(list, 50, 40);
    CreateUIObject("skipped", &list).GetGameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(list.Height(), 5 + 3 * 40 + 2 * 4 + 5);
    const float top = list.ScreenRect().YMax();
    for (int i = 0; i < 3; ++i) {
        Rect r = rows[i]->ScreenRect();
        EXPECT_NEAR(r.YMax(), top - 5 - i * 44.0f, 1e-3f);
        EXPECT_NEAR(r.width, 280.0f, 1e-3f);  // expanded across
        EXPECT_NEAR(r.x, list.ScreenRect().x + 10, 1e-3f);
    }
    rows[1]->GetGameObject().SetActive(false);  // inactive children leave a gap no more
    ui.UpdateLayout();
    EXPECT_NEAR(rows[2]->ScreenRect().YMax(), top - 5 - 44.0f, 1e-3f);
}

TEST_F(UITest, HorizontalGroupSharesSpareRoomByFlexibility) {
    RectTransform& root = MakeCanvas();
    RectTransform& bar = Box(root, "bar", 0, 0, 400, 50);
    auto& group = bar.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    RectTransform& fixed = Row(bar, 100, 50);
    RectTransform& grow1 = Row(bar, 50, 50, 1);
    RectTransform& grow3 = Row(bar, 50, 50, 3);
    ui.UpdateLayout();
    // 400 - 200 preferred - 20 spacing = 180 spare: a quarter and three quarters.
    EXPECT_NEAR(fixed.Width(), 100, 1e-3f);
    EXPECT_NEAR(grow1.Width(), 50 + 45, 1e-3f);
    EXPECT_NEAR(grow3.Width(), 50 + 135, 1e-3f);
    EXPECT_NEAR(grow3.ScreenRect().XMax(), bar.ScreenRect().XMax(), 1e-3f);
    EXPECT_NEAR(LayoutUtility::GetPreferredSize(bar, 0), 220, 1e-3f);
}

TEST_F(UITest, HorizontalGroupAlignsUncontrolledChildren) {
    RectTransform& root = MakeCanvas();
    RectTransform& bar = Box(root, "bar", 0, 0, 400, 100);
    auto& group = bar.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.childControlWidth = group.childControlHeight = false;
    group.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& a = Box(bar, "a", 0, 0, 100, 20);
    RectTransform& b = Box(bar, "b", 0, 0, 100, 40);
    ui.UpdateLayout();
    // The bar's left edge is 640 - 200 = 440. Both boxes fill 200 of its 400, so centring leaves
    // 100 before the first.
    EXPECT_NEAR(a.ScreenRect().x, 440 + 100, 1e-3f);
    EXPECT_NEAR(b.ScreenRect().x, 440 + 200, 1e-3f);
    EXPECT_NEAR(a.ScreenRect().Center().y, 360, 1e-3f);
    EXPECT_NEAR(b.Height(), 40, 1e-3f);
}

TEST_F(UITest, GridFillsRowsAndAnswersItsPreferredSize) {
    RectTransform& root = MakeCanvas();
    RectTransform& grid = Box(root, "grid", 0, 0, 330, 300);
    grid.SetPivot({0, 1});
    auto& g = grid.GetGameObject().AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(&CreateUIObject("cell", &grid));
    ui.UpdateLayout();
    // Three columns take 3 * 100 + 2 * 10 = 320 of the 330, a fourth would need 430; seven cells
    // then need three rows.
    EXPECT_EQ(g.Columns(), 3);
    EXPECT_EQ(g.Rows(), 3);
    const Rect gr = grid.ScreenRect();
    ExpectRect(cells[0]->ScreenRect(), gr.x, gr.YMax() - 50, 100, 50);
    // Index 4 is column 1, row 1: 100 + 10 across, with its lower edge 50 + 5 + 50 below the top.
    ExpectRect(cells[4]->ScreenRect(), gr.x + 110, gr.YMax() - 105, 100, 50);
    EXPECT_NEAR(g.Preferred(1), 3 * 50 + 2 * 5, 1e-3f);
    g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 2;
    // Read with no layout pass in between: seven cells over two columns make four rows.
    EXPECT_EQ(g.Rows(), 4);
}

}  // namespace
