/*
 * Checks the path from anchors, pivot, position and size to a pixel rectangle, and the canvas
 * scale that lies between them. The fixture tests use an unscaled 1280 x 720 canvas, so canvas
 * units equal pixels there and expected numbers can be read straight off. The two table tests
 * build a World of their own per case, because they need other screen sizes and a CanvasScaler.
 * There the screen size and scaler fields are set first and UpdateLayout then turns them into a
 * scale factor and a canvas size.
 */
#include "UITestKit.h"

using namespace uitest;

namespace {

// Anchors, pivot, position and size against the screen rectangle they give,
// on a canvas scaled from a 1920 x 1080 reference, matching width and height half and half.
TEST_F(UITest, AnchorLayoutTableAtPhoneAndTabletAspects) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        // Expected screen rect at 1920x1080 (scale 1) and 1024x768 (scale computed below).
        Rect at169;
    };
    // Worked example, "stretch inset": the size is 1920 - 40 by 1080 - 20, the pivot lands at 960
    // + 10 and 540, so the left edge is 970 - 940 = 30 and the bottom 540 - 530 = 10.
    const Case cases[] = {
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-40, -20}, {30, 10, 1880, 1060}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 950, 200, 100}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {300, 80}, {1610, 10, 300, 80}},
        {"centre, pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {960, 540, 100, 50}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
    };
    for (Vector2 screen : {Vector2(1920, 1080), Vector2(2340, 1080), Vector2(1024, 768)}) {
        World w;
        UISystem& sys = UISystem::Get();
        sys.SetScreenSize(screen);
        RectTransform& root = CreateUIObject("Canvas");
        root.GetGameObject().AddComponent<Canvas>();
        auto& scaler = root.GetGameObject().AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1920, 1080};
        scaler.matchWidthOrHeight = 0.5f;
        sys.UpdateLayout();
        // Averaging the two ratios as logarithms gives their geometric mean at a match of one
        // half. For 1024 x 768 the ratios are 0.5333 and 0.7111, and the scale is the root of
        // their product, about 0.6158.
        const float scale = std::pow(2.0f, (std::log2(screen.x / 1920) + std::log2(screen.y / 1080)) * 0.5f);
        ASSERT_NEAR(root.GetComponent<Canvas>()->ScaleFactor(), scale, 1e-5f);
        // Anchors are fractions of the canvas in its own units, not of the screen in pixels, so
        // the scale is divided out here and multiplied back in at the end.
        const Vector2 canvas = screen / scale;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (screen.x == 1920 ? " 16:9" : screen.x == 2340 ? " 19.5:9" : " 4:3"));
            RectTransform& rt = CreateUIObject(c.name, &root);
            rt.SetAnchors(c.anchorMin, c.anchorMax);
            rt.SetPivot(c.pivot);
            rt.SetAnchoredPosition(c.pos);
            rt.SetSizeDelta(c.size);
            // The same rule by hand, in canvas units, then to pixels.
            Vector2 aMin = Vector2::Scale(c.anchorMin, canvas), aMax = Vector2::Scale(c.anchorMax, canvas);
            // The size delta is added to the span between the anchors. With both anchors on one
            // point the span is zero and the delta is the whole size; with stretched anchors a
            // negative delta insets the rectangle.
            Vector2 size = aMax - aMin + c.size;
            Vector2 pivotPos = aMin + Vector2::Scale(aMax - aMin, c.pivot) + c.pos;
            Vector2 mn = (pivotPos - Vector2::Scale(size, c.pivot)) * scale;
            ExpectRect(rt.ScreenRect(), mn.x, mn.y, size.x * scale, size.y * scale);
            // The literal rectangles hold at scale 1 alone. They pin the hand-written rule above
            // to plain numbers, so that the rule can then vouch for the other two screens.
            if (screen.x == 1920) ExpectRect(rt.ScreenRect(), c.at169.x, c.at169.y, c.at169.width, c.at169.height);
            // The local rectangle is measured from the pivot and carries no scale: the top bar,
            // with pivot (0.5, 1), starts at x -960 and y -120 on the reference screen.
            ExpectRect(rt.GetRect(), -size.x * c.pivot.x, -size.y * c.pivot.y, size.x, size.y);
        }
    }
}

TEST_F(UITest, OffsetsAndSizeHelpersKeepTheOtherEdge) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = CreateUIObject("bar", &root);
    rt.SetAnchors({0, 0}, {1, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({0, 50});
    // Moves the lower-left corner and leaves the right edge at 1280, hence a width of 1260.
    rt.SetOffsetMin({20, 0});
    EXPECT_FLOAT_EQ(rt.Left(), 20);
    EXPECT_FLOAT_EQ(rt.Width(), 1260);
    // The y of 50 is measured from the anchors at the bottom edge, so it keeps the height at 50
    // while x pulls the right edge in by 30.
    rt.SetOffsetMax({-30, 50});
    EXPECT_FLOAT_EQ(rt.Right(), 30);
    EXPECT_FLOAT_EQ(rt.Left(), 20);
    ExpectRect(rt.ScreenRect(), 20, 0, 1230, 50);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_FLOAT_EQ(rt.Height(), 80);
    // Works on the vertical axis alone: the bottom becomes 720 - 10 - 40 = 670, and x and width
    // stay as the offsets left them.
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40);
    ExpectRect(rt.ScreenRect(), 20, 670, 1230, 40);
}

TEST_F(UITest, ParentResizeMovesChildrenAndScaleAndRotationApply) {
    RectTransform& root = MakeCanvas();
    RectTransform& panel = Box(root, "panel", 0, 0, 400, 200);
    RectTransform& corner = CreateUIObject("corner", &panel);
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({20, 20});
    // The panel spans 440 to 840 and 260 to 460, and the corner's own top right sits on the
    // panel's. No layout pass follows the later changes, so ScreenRect has to reflect each one
    // when asked.
    ExpectRect(corner.ScreenRect(), 820, 440, 20, 20);
    panel.SetSizeDelta({600, 200});
    ExpectRect(corner.ScreenRect(), 920, 440, 20, 20);
    panel.GetTransform().SetLocalScale(Vector3(0.5f, 0.5f, 1));
    // Scaling works about the panel's pivot at (640, 360): half extents of 300 and 100 become 150
    // and 50, which puts the top right at (790, 410), and the child shrinks to 10 x 10.
    ExpectRect(corner.ScreenRect(), 780, 400, 10, 10);
    panel.GetTransform().SetLocalScale(Vector3::one);
    panel.GetTransform().SetLocalEulerAngles(Vector3(0, 0, 90));
    // After a quarter turn the panel reaches 300 up and down but just 100 to each side, so (+90,
    // +290) is inside and (+290, 0) is not.
    EXPECT_TRUE(panel.ContainsScreenPoint({640 + 90, 360 + 290}));  // a tall shape now
    EXPECT_FALSE(panel.ContainsScreenPoint({640 + 290, 360}));
}

TEST_F(UITest, ScreenResizeRelaysTheCanvas) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = CreateUIObject("right strip", &root);
    rt.SetAnchors({1, 0}, {1, 1});
    rt.SetPivot({1, 0.5f});
    rt.SetSizeDelta({100, 0});
    ExpectRect(rt.ScreenRect(), 1180, 0, 100, 720);
    ui.SetScreenSize(Vector2(800, 600));
    Frame();
    ExpectRect(rt.ScreenRect(), 700, 0, 100, 600);
    EXPECT_EQ(root.GetComponent<Canvas>()->Size(), Vector2(800, 600));
    // Canvas coordinates have their origin in the middle, so the centre pixel of 800 x 600 maps to
    // zero.
    EXPECT_EQ(root.GetComponent<Canvas>()->ScreenToCanvas({400, 300}), Vector2(0, 0));
}

TEST_F(UITest, NonFiniteValuesAreIgnored) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = Box(root, "a", 5, 5, 10, 10);
    // One bad component rejects the whole vector: the valid 0 and the valid 1 below are dropped
    // too, and the old pairs stay.
    rt.SetAnchoredPosition({NAN, 0});
    rt.SetSizeDelta({INFINITY, 1});
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(5, 5));
    EXPECT_EQ(rt.SizeDelta(), Vector2(10, 10));
}

}  // namespace

// The scaler on a 1920 x 1080 reference at desktop, phone and tablet shapes:
// the scale it picks and the canvas it leaves, per match rule.
TEST(CanvasScalerMatch, PhoneAndTabletShapes) {
    using Mode = CanvasScaler::ScreenMatchMode;
    struct Case {
        const char* name;
        Vector2 screen;
        Mode mode;
        float match;
        float scale;
        Vector2 canvas;
    };
    // The two ratios on the tablet are 2048 / 1920 = 1.06667 and 1536 / 1080 = 1.42222. Match 0
    // takes the width ratio, match 1 the height ratio, and 0.5 the root of their product, 1.23169.
    // Expand takes the smaller ratio and Shrink the larger, whatever the match value. The canvas
    // is the screen divided by the scale.
    const Case cases[] = {
        {"16:9 half and half", {1920, 1080}, Mode::MatchWidthOrHeight, 0.5f, 1.0f, {1920, 1080}},
        // 19.5:9 phone, 2340 x 1080: the reference height fits it exactly.
        {"phone, width", {2340, 1080}, Mode::MatchWidthOrHeight, 0.0f, 1.21875f, {1920, 886.15f}},
        {"phone, height", {2340, 1080}, Mode::MatchWidthOrHeight, 1.0f, 1.0f, {2340, 1080}},
        {"phone, half and half", {2340, 1080}, Mode::MatchWidthOrHeight, 0.5f, 1.10397f, {2119.62f, 978.29f}},
        {"phone, expand", {2340, 1080}, Mode::Expand, 0.0f, 1.0f, {2340, 1080}},
        {"phone, shrink", {2340, 1080}, Mode::Shrink, 0.0f, 1.21875f, {1920, 886.15f}},
        // 4:3 tablet, 2048 x 1536: the canvas grows in height on width match and expand.
        {"tablet, width", {2048, 1536}, Mode::MatchWidthOrHeight, 0.0f, 1.06667f, {1920, 1440}},
        {"tablet, height", {2048, 1536}, Mode::MatchWidthOrHeight, 1.0f, 1.42222f, {1440, 1080}},
        {"tablet, half and half", {2048, 1536}, Mode::MatchWidthOrHeight, 0.5f, 1.23169f, {1662.76f, 1247.07f}},
        {"tablet, expand", {2048, 1536}, Mode::Expand, 0.0f, 1.06667f, {1920, 1440}},
        {"tablet, shrink", {2048, 1536}, Mode::Shrink, 0.0f, 1.42222f, {1440, 1080}},
        {"match beyond 1 is clamped", {2048, 1536}, Mode::MatchWidthOrHeight, 3.0f, 1.42222f, {1440, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        UISystem& sys = UISystem::Get();
        sys.SetScreenSize(c.screen);
        RectTransform& root = CreateUIObject("Canvas");
        Canvas& canvas = root.GetGameObject().AddComponent<Canvas>();
        auto& scaler = root.GetGameObject().AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1920, 1080};
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        sys.UpdateLayout();
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        // The table rounds canvas sizes to two decimals, so the tolerance here is wider than the
        // one for the scale.
        EXPECT_NEAR(canvas.Size().x, c.canvas.x, 0.05f);
        EXPECT_NEAR(canvas.Size().y, c.canvas.y, 0.05f);
        // A full-screen child still covers exactly the screen.
        RectTransform& full = CreateUIObject("full", &root);
        full.StretchToParent();
        ExpectRect(full.ScreenRect(), 0, 0, c.screen.x, c.screen.y);
    }
}
