/*
 * Checks which UI objects a screen point hits, in what order, and how presses, drags and hovering
 * turn into events on them. Raycast tests compare object names from front to back; input tests
 * move a simulated pointer, run a frame so the UI sees the change, and read counters or logs
 * filled by handlers. Several steps in a test share one counter, so the expected counts add up
 * from step to step. The last test builds its own worlds and compares the stacking of canvases
 * with the world's object order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

using namespace uitest;

namespace {

// Keeps the order of the hits, so comparing the result checks front-to-back order as well as
// membership.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->Name());
    return out;
}

TEST_F(UITest, RaycastReturnsHitsFrontToBack) {
    // The argument is the canvas sort order: everything on the canvas at 5 lies in front of the
    // one at 0, whatever the order of creation.
    RectTransform& low = MakeCanvas(0);
    RectTransform& high = MakeCanvas(5);
    ImageBox(low, "back", 0, 0, 400, 400);
    Image& panel = ImageBox(low, "panel", 0, 0, 200, 200);
    ImageBox(panel.GetRectTransform(), "child", 0, 0, 50, 50);
    ImageBox(low, "later sibling", 50, 0, 50, 50);
    ImageBox(high, "popup", 0, 0, 20, 20);
    ImageBox(low, "elsewhere", 500, 0, 10, 10);
    // "later sibling" spans x 665 to 715 and is missed at 640. Of the rest, a child lies in front
    // of its parent, and a later sibling in front of an earlier one.
    EXPECT_EQ(Names(ui.RaycastAll({640, 360})),
              (std::vector<std::string>{"popup", "child", "panel", "back"}));
    // 50 pixels to the right the popup (630 to 650) and the child (615 to 665) are out of reach,
    // while the panel still extends to 740.
    EXPECT_EQ(Names(ui.RaycastAll({690, 360})),
              (std::vector<std::string>{"later sibling", "panel", "back"}));
    // Sibling order decides, not creation order.
    panel.GetTransform().SetAsLastSibling();
    EXPECT_EQ(Names(ui.RaycastAll({690, 360})),
              (std::vector<std::string>{"panel", "later sibling", "back"}));
    // The canvas covers this point but has no graphic of its own, so it is not a hit.
    EXPECT_TRUE(ui.RaycastAll({5, 5}).empty());
}

// Nested canvases: one that overrides the sort order joins the canvases at
// that order, one that does not is part of its parent; equal orders go by
// canvas order. Rays and drawing agree.
TEST_F(UITest, NestedCanvasesSortWithTheRootCanvasesForRaysAndDrawing) {
    RectTransform& a = MakeCanvas(0);
    RectTransform& b = MakeCanvas(5);
    RectTransform& c = MakeCanvas(5);
    // Each image gets its own plain colour, which is how the drawing check below tells from the
    // vertices whose they are.
    ImageBox(a, "a", 0, 0, 300, 300).SetColor(Color(1, 0, 0));
    // Box adds no graphic, so the two nested canvases do not show up in the lists; just the images
    // inside them do.
    RectTransform& over = Box(a, "override", 0, 0, 200, 200);
    Canvas& nested = over.GetGameObject().AddComponent<Canvas>();
    nested.overrideSorting = true;
    nested.sortOrder = 10;
    ImageBox(over, "n", 0, 0, 50, 50).SetColor(Color(0, 1, 0));
    RectTransform& plain = Box(a, "plain", 0, 0, 200, 200);
    plain.GetGameObject().AddComponent<Canvas>();  // no override: drawn with a
    ImageBox(plain, "m", 0, 0, 50, 50).SetColor(Color(0, 0, 1));
    ImageBox(b, "b", 0, 0, 100, 100).SetColor(Color(1, 1, 0));
    ImageBox(c, "c", 0, 0, 100, 100).SetColor(Color(0, 1, 1));
    ui.UpdateLayout();
    // Front to back: n at order 10, then c over b, both at 5 with c created later, then m over a,
    // both on the canvas at 0.
    EXPECT_EQ(Names(ui.RaycastAll({640, 360})), (std::vector<std::string>{"n", "c", "b", "m", "a"}));

    // The 2D pass draws layers in ascending order, submission order within one.
    auto batches = ui.BuildBatches();
    // The sort must be stable: b and c share layer 5, and swapping them would lose the submission
    // order that puts c on top.
    std::stable_sort(batches.begin(), batches.end(), [](const auto& x, const auto& y) { return x.layer < y.layer; });
    std::vector<std::string> drawn;
    const std::pair<Color32, const char*> names[] = {{Color32(Color(1, 0, 0)), "a"}, {Color32(Color(0, 1, 0)), "n"},
                                                     {Color32(Color(0, 0, 1)), "m"}, {Color32(Color(1, 1, 0)), "b"},
                                                     {Color32(Color(0, 1, 1)), "c"}};
    // Runs of vertices with the same colour collapse into one name, so the six corners of a quad
    // count once, while an image drawn in two separate places would be listed twice.
    for (const auto& batch : batches)
        for (const auto& v : batch.vertices)
            for (const auto& [color, name] : names)
                if (v.color == color && (drawn.empty() || drawn.back() != name)) drawn.push_back(name);
    // Drawing goes back to front, so this is the raycast list reversed.
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "m", "b", "c", "n"}));
}

// One switch is changed at a time and put back before the next, so a missing hit has a single
// cause.
TEST_F(UITest, CanvasGroupsInactiveObjectsAndNonTargetsLetRaysThrough) {
    RectTransform& root = MakeCanvas();
    ImageBox(root, "back", 0, 0, 400, 400);
    Image& front = ImageBox(root, "front", 0, 0, 100, 100);
    auto& group = front.GetGameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(Names(ui.RaycastAll({640, 360})), (std::vector<std::string>{"back"}));
    group.blocksRaycasts = true;
    group.SetAlpha(0.0f);  // invisible still blocks: only the flag lets rays through
    EXPECT_EQ(Names(ui.RaycastAll({640, 360})), (std::vector<std::string>{"front", "back"}));
    front.raycastTarget = false;
    EXPECT_EQ(Names(ui.RaycastAll({640, 360})), (std::vector<std::string>{"back"}));
    front.raycastTarget = true;
    front.GetGameObject().SetActive(false);
    EXPECT_EQ(Names(ui.RaycastAll({640, 360})), (std::vector<std::string>{"back"}));
    front.GetGameObject().SetActive(true);
    // Disabling the canvas takes its whole content out of the raycast, the back image included.
    root.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(ui.RaycastAll({640, 360}).empty());
}

TEST_F(UITest, MaskClipsRaycastsToItsRectangle) {
    RectTransform& root = MakeCanvas();
    Image& view = ImageBox(root, "view", 0, 0, 100, 100);
    view.GetGameObject().AddComponent<RectMask2D>();
    ImageBox(view.GetRectTransform(), "row", 0, 0, 400, 20);
    // The view spans x 590 to 690, so 680 is inside both the mask and the row.
    EXPECT_EQ(Names(ui.RaycastAll({640 + 40, 360})), (std::vector<std::string>{"row", "view"}));
    EXPECT_TRUE(ui.RaycastAll({640 + 150, 360}).empty());  // the row sticks out: clipped
}

// Counts a button's events. The handlers capture this, so the counter must stay at the same
// address, and alive, for as long as the button may raise events.
struct Counter {
    int clicks = 0, downs = 0, ups = 0, upsInside = 0;
    void Attach(Button& b) {
        b.onClick.Subscribe([this] { ++clicks; });
        b.onPointerDown.Subscribe([this](const PointerEventData&) { ++downs; });
        b.onPointerUp.Subscribe([this](const PointerEventData& e) {
            ++ups;
            // Adds the flag as 0 or 1, so ups minus upsInside is the number of releases outside.
            upsInside += e.releasedInside;
        });
    }
};

TEST_F(UITest, ButtonClicksOnlyWhenReleasedInside) {
    RectTransform& root = MakeCanvas();
    Image& img = ImageBox(root, "button", 0, 0, 200, 80);
    auto& button = img.GetGameObject().AddComponent<Button>();
    Counter c;
    c.Attach(button);

    Click({640, 360});
    EXPECT_EQ(c.clicks, 1);
    EXPECT_EQ(c.upsInside, 1);

    // Pressed inside, released outside: up but no click.
    pointer->Press(-1, {640, 360});
    Frame();
    EXPECT_EQ(button.CurrentState(), Selectable::State::Pressed);
    pointer->Move(-1, {10, 10});
    Frame();
    pointer->Release(-1);
    Frame();
    EXPECT_EQ(c.clicks, 1);
    // One up from the first click and one from this release: the button that took the press hears
    // of the release wherever the pointer is.
    EXPECT_EQ(c.ups, 2);
    EXPECT_EQ(c.upsInside, 1);

    // Pressed outside, released inside: nothing at all.
    pointer->Press(-1, {10, 10});
    Frame();
    pointer->Move(-1, {640, 360});
    Frame();
    pointer->Release(-1);
    Frame();
    EXPECT_EQ(c.clicks, 1);
    // Still the two presses made on the button; sliding onto it with the pointer held does not
    // count as a press.
    EXPECT_EQ(c.downs, 2);

    // Leaving and coming back before the release still clicks.
    pointer->Press(-1, {640, 360});
    Frame();
    pointer->Move(-1, {10, 10});
    Frame();
    // The release point may differ from the press point, as long as it is on the button again.
    pointer->Move(-1, {650, 365});
    Frame();
    pointer->Release(-1);
    Frame();
    EXPECT_EQ(c.clicks, 2);
}

TEST_F(UITest, NonInteractableButtonAndGroupsRefuseClicks) {
    RectTransform& root = MakeCanvas();
    Image& img = ImageBox(root, "button", 0, 0, 200, 80);
    auto& button = img.GetGameObject().AddComponent<Button>();
    Counter c;
    c.Attach(button);
    button.SetInteractable(false);
    Click({640, 360});
    EXPECT_EQ(c.clicks, 0);
    // A disabled button does not even get the press, so no later release can turn into a click.
    EXPECT_EQ(c.downs, 0);
    EXPECT_EQ(img.transitionTint, button.colors.disabledColor);
    button.SetInteractable(true);
    // The group sits on the canvas above the button. The button's own flag is on again, but one
    // group with interactable off among its ancestors is enough to block it.
    root.GetGameObject().AddComponent<CanvasGroup>().interactable = false;
    Click({640, 360});
    EXPECT_EQ(c.clicks, 0);
    EXPECT_FALSE(button.IsInteractable());
}

TEST_F(UITest, DragOnAListUnderAButtonCancelsTheClick) {
    RectTransform& root = MakeCanvas();
    Image& view = ImageBox(root, "view", 0, 0, 400, 400);
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    // Content of 1200 centred in a view of 400 has 400 to spare at both ends, so a drag of 50
    // pixels stays clear of the edges.
    RectTransform& content = Box(view.GetRectTransform(), "content", 0, 0, 400, 1200);
    scroll.content = &content;
    scroll.horizontal = false;
    Image& img = ImageBox(content, "row button", 0, 0, 300, 60);
    auto& button = img.GetGameObject().AddComponent<Button>();
    Counter c;
    c.Attach(button);
    pointer->Press(-1, {640, 360});
    Frame();
    // Five moves of 10 pixels. The press landed on the button, which does not drag, so the drag
    // goes to the scroll view above it in the hierarchy.
    for (int i = 1; i <= 5; ++i) {
        pointer->Move(-1, {640, 360.0f + i * 10.0f});
        Frame();
    }
    EXPECT_TRUE(scroll.Dragging());
    EXPECT_EQ(c.ups, 1);  // the drag took over: the button was released
    pointer->Release(-1);
    Frame();
    EXPECT_EQ(c.clicks, 0);
    EXPECT_FALSE(scroll.Dragging());
    // Less than the 50 pixels dragged, to leave room for movement used up before the drag starts.
    EXPECT_GT(content.AnchoredPosition().y, 30.0f);
}

// Writes enter and exit events to a shared list, so the order between objects can be checked. The
// log pointer starts as null and must be set before the pointer first moves.
struct HoverLog : Behaviour, IPointerEnterHandler, IPointerExitHandler {
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + Name()); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit " + Name()); }
};

TEST_F(UITest, EnterAndExitFollowThePointerThroughTheHierarchy) {
    std::vector<std::string> log;
    RectTransform& root = MakeCanvas();
    Image& outer = ImageBox(root, "outer", 0, 0, 400, 400);
    Image& inner = ImageBox(outer.GetRectTransform(), "inner", 0, 0, 100, 100);
    outer.GetGameObject().AddComponent<HoverLog>().log = &log;
    inner.GetGameObject().AddComponent<HoverLog>().log = &log;
    // x 790 is inside the outer box (440 to 840) but outside the inner one (590 to 690).
    pointer->Move(-1, {640 + 150, 360});
    Frame();
    pointer->Move(-1, {640, 360});
    Frame();
    pointer->Move(-1, {5, 5});
    Frame();
    // Moving onto the child does not exit the parent, since the pointer is still within its
    // hierarchy. Leaving both at once exits from the inside out.
    EXPECT_EQ(log, (std::vector<std::string>{"enter outer", "enter inner", "exit inner", "exit outer"}));
}

TEST_F(UITest, PointerOverUIIsTrackedPerFinger) {
    RectTransform& root = MakeCanvas();
    ImageBox(root, "pad", -500, 0, 200, 200);
    // The pad is centred at x 140 and spans 40 to 240. Both fingers go down before one frame, so
    // their states must be kept apart by id.
    pointer->Press(0, {140, 360});   // on the pad
    pointer->Press(1, {1000, 360});  // on the 3D view
    Frame();
    EXPECT_TRUE(ui.IsPointerOverUI(0));
    EXPECT_FALSE(ui.IsPointerOverUI(1));
    // No position was given for pointer -1, so finger 0 on the pad must not make it count as over
    // the UI.
    EXPECT_FALSE(ui.IsPointerOverUI(-1));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    // A finger that is gone must not leave its last answer behind.
    pointer->Remove(0);
    Frame();
    EXPECT_FALSE(ui.IsPointerOverUI(0));
}

TEST_F(UITest, DestroyingTheButtonBeingPressedIsSafe) {
    RectTransform& root = MakeCanvas();
    Image& img = ImageBox(root, "button", 0, 0, 200, 80);
    auto& button = img.GetGameObject().AddComponent<Button>();
    // Destroys the object from inside its own event, while the press is still being handled. The
    // release that follows then belongs to a button that no longer exists.
    button.onPointerDown.Subscribe([&](const PointerEventData&) { Object::Destroy(img.GetGameObject()); });
    pointer->Press(-1, {640, 360});
    Frame();
    pointer->Release(-1);
    Frame();
    Frame();
    EXPECT_TRUE(ui.RaycastAll({640, 360}).empty());
}

}  // namespace

// Canvases of equal sort order stack in the world's object order; the UI
// system's kept list must follow every change that alters that order or set.
TEST_F(UITest, EqualOrderCanvasesFollowTheWorldsObjectOrder) {
    struct Case {
        const char* name;
        void (*change)(std::vector<GameObject*>& canvases);
    };
    // Each change acts on canvases already known to the UI system. The first moves "a" to another
    // scene, which may alter the order; the others take "c" out of the set of root canvases.
    const Case cases[] = {
        {"moved to the persistent scene", [](std::vector<GameObject*>& c) { World::Current().DontDestroyOnLoad(*c[0]); }},
        {"disabled", [](std::vector<GameObject*>& c) { c[2]->GetComponent<Canvas>()->SetEnabled(false); }},
        {"deactivated", [](std::vector<GameObject*>& c) { c[2]->SetActive(false); }},
        {"destroyed", [](std::vector<GameObject*>& c) { Object::DestroyImmediate(c[2]); }},
        {"canvas removed", [](std::vector<GameObject*>& c) { Object::DestroyImmediate(c[2]->GetComponent<Canvas>()); }},
        {"made under another canvas",
         [](std::vector<GameObject*>& c) { c[2]->GetTransform().SetParent(&c[0]->GetTransform(), false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new world per case, so that no change carries over into the next one.
        World w;
        UISystem& s = UISystem::Get();
        s.SetScreenSize(Vector2(1280, 720));
        // These cases just cast rays, so no pointer is connected.
        s.SetPointerSource(nullptr);
        std::vector<GameObject*> canvases;
        for (const char* n : {"a", "b", "c"}) {
            RectTransform& rt = CreateUIObject(n);
            rt.GetGameObject().AddComponent<Canvas>();
            RectTransform& img = CreateUIObject(n, &rt);
            // The images fill the screen, so one ray through the centre meets the content of all
            // active canvases.
            img.StretchToParent();
            img.GetGameObject().AddComponent<Image>();
            canvases.push_back(&rt.GetGameObject());
        }
        // Layout and raycast run once before the change, so the system has built its list by then;
        // otherwise a stale list could go unnoticed.
        s.UpdateLayout();
        EXPECT_EQ(s.RaycastAll({640, 360}).front().gameObject->Name(), "c");
        k.change(canvases);
        s.UpdateLayout();
        std::vector<std::string> want;
        // The expected order comes from the world itself. Inserting at the front reverses it,
        // because the last object is in front and is hit first.
        for (Canvas* c : w.FindObjectsOfType<Canvas>())
            if (c->IsRootCanvas()) want.insert(want.begin(), c->GetGameObject().Name());
        std::vector<std::string> got;
        for (const RaycastResult& r : s.RaycastAll({640, 360})) {
            const std::string root = Canvas::Of(*r.gameObject)->GetGameObject().Name();
            // Hits under the same root become one entry. With "c" placed under "a", the images of
            // both count for "a", so the result must be b, a.
            if (got.empty() || got.back() != root) got.push_back(root);
        }
        EXPECT_EQ(got, want);
    }
}
