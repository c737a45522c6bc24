#pragma once
// Automatic layout: horizontal, vertical and grid groups place (and may size)
// their children; a content-size fitter sizes its object to its content.
// UISystem runs the pass every frame; LayoutRebuilder::Rebuild runs it now.
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace platform {

class RectTransform;

// Overrides of what an element asks of a layout group (-1: no override).
class LayoutElement final : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // What the group needs along an axis (0 horizontal, 1 vertical).
    virtual float Min(int axis) const = 0;
    virtual float Preferred(int axis) const = 0;
    virtual void Arrange() = 0;

protected:
    std::vector<RectTransform*> Children() const;
};

// One row (horizontal) or column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Controlled children get their size from the layout; others keep theirs.
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Children share out the spare room along the axis.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    float Min(int axis) const override;
    float Preferred(int axis) const override;
    void Arrange() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    float Total(int axis, bool preferred) const;
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float Min(int axis) const override { return Preferred(axis); }
    float Preferred(int axis) const override;
    void Arrange() override;
    // Columns and rows for the current width and child count.
    int Columns() const;
    int Rows() const;
};

class ContentSizeFitter final : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

struct LayoutUtility {
    // What a layout group asks of the element (layout element, group or graphic).
    static float GetMinSize(const RectTransform& rt, int axis);
    static float GetPreferredSize(const RectTransform& rt, int axis);
    static float GetFlexibleSize(const RectTransform& rt, int axis);
    static bool Ignores(const RectTransform& rt);
};

struct LayoutRebuilder {
    // Fitters and groups below `root`, parents before children.
    static void Rebuild(RectTransform& root);
};

}  // namespace platform
