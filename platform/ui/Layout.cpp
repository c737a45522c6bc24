/*
 * Measures and places the children of layout groups, working down a tree of rectangles. Rebuild
 * fits an object to its content, lets its group arrange the children, then descends, so nested
 * groups work from the sizes just given. Measuring runs the other way: LayoutUtility asks a group,
 * which asks LayoutUtility about its children. Axis 0 is horizontal and 1 vertical throughout. No
 * measurement is cached here, so each query reads the current state of the tree.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// A disabled or inactive element counts as absent, so its settings stop overriding the group or
// graphic.
const LayoutElement* ElementOf(const RectTransform& rt) {
    auto* e = rt.GetComponent<LayoutElement>();
    return e && e->IsActiveAndEnabled() ? e : nullptr;
}
const LayoutGroup* GroupOf(const RectTransform& rt) {
    auto* g = rt.GetComponent<LayoutGroup>();
    return g && g->IsActiveAndEnabled() ? g : nullptr;
}
Vector2 AlignOf(TextAnchor a) {
    // The index runs row by row from the top-left: 5 gives column 2 and row 1, so x is 1 and y is
    // 0.5.
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};  // x: 0 left .. 1 right; y: 1 top .. 0 bottom
}
float PaddingAlong(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }
}  // namespace

bool LayoutUtility::Ignores(const RectTransform& rt) {
    const LayoutElement* e = ElementOf(rt);
    return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) {
    if (const LayoutElement* e = ElementOf(rt)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        // Negative means not set. Zero is a real value and hides the minimum of a group on the
        // same object.
        if (v >= 0) return v;
    }
    if (const LayoutGroup* g = GroupOf(rt)) return g->Min(axis);
    return 0.0f;
}

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
    // The element is asked first, then the group, then the graphic, moving on while the answer is
    // negative. The minimum wins at the end: a preferred 50 with a minimum of 80 gives 80.
    float pref = -1;
    if (const LayoutElement* e = ElementOf(rt)) pref = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (pref < 0) {
        if (const LayoutGroup* g = GroupOf(rt)) pref = g->Preferred(axis);
    }
    if (pref < 0) {
        if (auto* gr = rt.GetComponent<Graphic>(); gr && gr->IsActiveAndEnabled())
            pref = axis == 0 ? gr->PreferredWidth() : gr->PreferredHeight();
    }
    return std::max(pref < 0 ? 0.0f : pref, GetMinSize(rt, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
    if (const LayoutElement* e = ElementOf(rt)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    // A group does not pass on the flexibility of its children; it has to be set on an element.
    return 0.0f;
}

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* c : GetTransform().Children()) {
        GameObject& o = c->GetGameObject();
        // Skipped children take neither room nor spacing. The rest keep their order in the
        // hierarchy, which becomes the layout order.
        if (!o.ActiveInHierarchy()) continue;
        auto* rt = o.GetComponent<RectTransform>();
        if (rt && !LayoutUtility::Ignores(*rt)) out.push_back(rt);
    }
    return out;
}

// -------------------------------------------------- horizontal and vertical

float HorizontalOrVerticalLayoutGroup::Total(int axis, bool preferred) const {
    const int main = vertical_ ? 1 : 0;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    auto kids = Children();
    float sum = 0, mx = 0;
    for (RectTransform* rt : kids) {
        // A size the group does not control is taken as it stands, so it counts the same for
        // minimum and preferred.
        float s = control ? (preferred ? LayoutUtility::GetPreferredSize(*rt, axis) : LayoutUtility::GetMinSize(*rt, axis))
                          : rt->GetRect().Size()[axis];
        sum += s;
        mx = std::max(mx, s);
    }
    // Children add up along the main axis, while across it the largest decides. Widths of 30 and
    // 50 with spacing 10 and padding 5 on both sides need 100 in a row but 60 in a column.
    if (axis == main) {
        if (!kids.empty()) sum += spacing * static_cast<float>(kids.size() - 1);
        return sum + PaddingAlong(padding, axis);
    }
    return mx + PaddingAlong(padding, axis);
}

float HorizontalOrVerticalLayoutGroup::Min(int axis) const { return Total(axis, false); }
float HorizontalOrVerticalLayoutGroup::Preferred(int axis) const { return Total(axis, true); }

void HorizontalOrVerticalLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto kids = Children();
    if (kids.empty()) return;
    const Vector2 size = self->GetRect().Size();
    const Vector2 align = AlignOf(childAlignment);
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;

    const float innerMain = size[main] - PaddingAlong(padding, main);
    const float innerCross = size[cross] - PaddingAlong(padding, cross);

    // Main-axis sizes: preferred, plus a share of the spare room by flexibility.
    std::vector<float> sizes, flex;
    float used = spacing * static_cast<float>(kids.size() - 1), flexSum = 0;
    for (RectTransform* rt : kids) {
        float s = controlMain ? LayoutUtility::GetPreferredSize(*rt, main) : rt->GetRect().Size()[main];
        float f = controlMain ? LayoutUtility::GetFlexibleSize(*rt, main) : 0.0f;
        // Forced expansion gives each child at least one share, while a larger flexibility keeps
        // its larger share.
        if (expandMain) f = std::max(f, 1.0f);
        sizes.push_back(s);
        flex.push_back(f);
        used += s;
        flexSum += f;
    }
    const float spare = innerMain - used;
    // With 300 units inside, children of 50 and 100 and spacing 10, the spare room is 140.
    // Flexibilities of 1 and 3 split it into 35 and 105, giving 85 and 205. Without spare room or
    // flexibility, sizes stay as measured.
    if (spare > 0 && flexSum > 0) {
        for (std::size_t i = 0; i < kids.size(); ++i) {
            float add = spare * flex[i] / flexSum;
            // A child that is not sized by the group keeps its size and gets the room around it.
            if (controlMain) sizes[i] += add;
            used += add;
        }
        // The slots now fill the whole inner length, so no rounding remainder is left for the
        // alignment below.
        if (!controlMain) used = innerMain;
    }
    // Alignment of the whole run along the main axis; vertical runs go top-down.
    const float alignMain = main == 0 ? align.x : 1.0f - align.y;
    // A run longer than the inner space starts at the padding and overflows at the far end,
    // whatever the alignment.
    float pos = (main == 0 ? padding.left : padding.top) + std::max(0.0f, innerMain - used) * alignMain;
    const float alignCross = cross == 0 ? align.x : 1.0f - align.y;
    const float crossStart = cross == 0 ? padding.left : padding.top;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        RectTransform* rt = kids[i];
        float cs;
        if (controlCross) {
            float flexC = LayoutUtility::GetFlexibleSize(*rt, cross);
            // Across the main axis a child competes with no sibling, so what matters is whether
            // flexibility is above zero, not how much. With 200 units inside and a preferred 120,
            // an inflexible child gets 120 and a flexible one 200.
            if (expandCross) flexC = std::max(flexC, 1.0f);
            float pref = LayoutUtility::GetPreferredSize(*rt, cross);
            cs = std::clamp(innerCross, LayoutUtility::GetMinSize(*rt, cross), flexC > 0 ? innerCross : pref);
            cs = std::max(cs, LayoutUtility::GetMinSize(*rt, cross));
        } else {
            cs = rt->GetRect().Size()[cross];
        }
        float slot = sizes[i];
        // An uncontrolled child was not resized above, so its share is added to its slot instead.
        // A child of 40 with a share of 60 gets a slot of 100 and, when centred, starts 30 units
        // into it.
        if (!controlMain && spare > 0 && flexSum > 0) slot += spare * flex[i] / flexSum;
        const float ms = controlMain ? sizes[i] : rt->GetRect().Size()[main];
        const float mainPos = pos + (slot - ms) * alignMain;
        // This offset may be negative: a centred child wider than the inner space sticks out
        // equally on both sides.
        const float crossPos = crossStart + (innerCross - cs) * alignCross;
        if (main == 0) {
            rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, mainPos, ms);
            rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, crossPos, cs);
        } else {
            rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, mainPos, ms);
            rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, crossPos, cs);
        }
        pos += slot + spacing;
    }
}

// -------------------------------------------------------------------- grid

int GridLayoutGroup::Columns() const {
    const int n = static_cast<int>(Children().size());
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    if (constraint == Constraint::FixedRowCount) {
        int rows = std::max(1, constraintCount);
        // Rounds up, so 7 children in 3 rows need 3 columns.
        return std::max(1, (n + rows - 1) / rows);
    }
    auto* self = GetComponent<RectTransform>();
    float width = self ? self->GetRect().width - padding.left - padding.right : 0;
    float step = cellSize.x + spacing.x;
    // A row has one gap fewer than it has cells, so one gap is added to the width before dividing:
    // 320 units with cells of 100 and gaps of 10 give 330 / 110 = 3. The slack keeps an exact fit
    // from rounding down to 2.
    int cols = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 1e-3f) / step)) : 1;
    // The result is at least 1 even for an empty grid, since callers divide by it.
    return std::clamp(cols, 1, std::max(1, n));
}

int GridLayoutGroup::Rows() const {
    const int n = static_cast<int>(Children().size());
    const int cols = Columns();
    return n == 0 ? 0 : (n + cols - 1) / cols;
}

float GridLayoutGroup::Preferred(int axis) const {
    // Without a fixed count, columns follow from the current width, so the preferred height
    // changes with that width.
    const int count = axis == 0 ? Columns() : Rows();
    const float cell = cellSize[axis], gap = spacing[axis];
    return PaddingAlong(padding, axis) + count * cell + std::max(0, count - 1) * gap;
}

void GridLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto kids = Children();
    const int cols = Columns(), rows = Rows();
    const Vector2 size = self->GetRect().Size();
    const Vector2 align = AlignOf(childAlignment);
    // The block is aligned as a whole, counting full rows, so a part-filled last row starts at its
    // left side.
    const float blockW = cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    const float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    const float x0 = padding.left + std::max(0.0f, size.x - padding.left - padding.right - blockW) * align.x;
    const float y0 = padding.top + std::max(0.0f, size.y - padding.top - padding.bottom - blockH) * (1.0f - align.y);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        // Cells fill row by row: with 3 columns, child 4 lands in column 1 of row 1.
        const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        kids[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, x0 + c * (cellSize.x + spacing.x), cellSize.x);
        kids[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, y0 + r * (cellSize.y + spacing.y), cellSize.y);
    }
}

// ------------------------------------------------------------------- pass

void LayoutRebuilder::Rebuild(RectTransform& root) {
    GameObject& o = root.GetGameObject();
    // An inactive object ends the descent, so its whole subtree keeps its present layout.
    if (!o.ActiveInHierarchy()) return;
    if (auto* f = root.GetComponent<ContentSizeFitter>(); f && f->IsActiveAndEnabled()) {
        // Width has to be set before height, because a grid derives its row count, and with it its
        // height, from the current width.
        for (int axis = 0; axis < 2; ++axis) {
            auto mode = axis == 0 ? f->horizontalFit : f->verticalFit;
            if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
            float s = mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(root, axis)
                                                                 : LayoutUtility::GetPreferredSize(root, axis);
            root.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, s);
        }
    }
    // Arrange reads this object's rectangle, so it must follow the fitting above.
    if (auto* g = root.GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) g->Arrange();
    // The descent also covers children that ignore layout, as they may hold groups of their own. A
    // child without a RectTransform is passed over together with everything below it.
    for (Transform* c : root.GetTransform().Children())
        if (auto* rt = c->GetGameObject().GetComponent<RectTransform>()) Rebuild(*rt);
}

}  // namespace platform
