#include "platform/ui/UISystem.h"

#include <algorithm>
#include <set>

#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputPointerSource.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// ------------------------------------------------------ scripted pointers

void ScriptedPointerSource::Set(int id, Vector2 position, bool pressed) {
    // Updating in place keeps any scroll gathered since the last poll.
    for (auto& p : pointers_)
        if (p.id == id) {
            p.position = position;
            p.pressed = pressed;
            return;
        }
    pointers_.push_back(PointerSample{id, position, pressed, {}});
}
// The pressed state is kept, so moving a pressed pointer can become a drag. An unknown id starts
// unpressed.
void ScriptedPointerSource::Move(int id, Vector2 position) {
    for (auto& p : pointers_)
        if (p.id == id) {
            p.position = position;
            return;
        }
    Set(id, position, false);
}
// The sample stays in the list, so the pointer goes on hovering where it is. Remove makes it
// vanish instead, which ProcessPointers handles as a release without a click.
void ScriptedPointerSource::Release(int id) {
    for (auto& p : pointers_)
        if (p.id == id) p.pressed = false;
}
void ScriptedPointerSource::Remove(int id) {
    std::erase_if(pointers_, [id](const PointerSample& p) { return p.id == id; });
}
// Turns add up until the next poll; an unknown id is ignored.
void ScriptedPointerSource::Scroll(int id, Vector2 delta) {
    for (auto& p : pointers_)
        if (p.id == id) p.scroll += delta;
}
void ScriptedPointerSource::Poll(std::vector<PointerSample>& out) {
    out = pointers_;
    for (auto& p : pointers_) p.scroll = Vector2::zero;  // a wheel turn is one frame's
}

// ------------------------------------------------------------- traversal

namespace {

// One enabled graphic with what it inherited from its ancestors: clip, alpha, raycast blocking and
// sort order.
struct Entry {
    Graphic* graphic;
    Rect clip;  // width < 0: none
    float alpha;
    bool blocks;
    bool draw;
    int sortOrder;
    int depth;
};

bool Live(const Behaviour& b) { return b.IsActiveAndEnabled(); }

// A negative width stands for no clip, so the other rectangle wins. Rectangles that do not meet
// give zero size rather than a negative one, because that would read as unclipped: spans 0 to 10
// and 20 to 30 give 20 to 20.
Rect Intersect(Rect a, Rect b) {
    if (a.width < 0) return b;
    if (b.width < 0) return a;
    float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Walks parents before children. The inherited values are passed by copy, so a change made here
// reaches this object and its subtree but not its siblings, while depth is shared and counts
// across the whole walk.
void Collect(GameObject& o, Rect clip, float alpha, bool blocks, int sortOrder, int& depth, std::vector<Entry>& out,
             bool isRoot) {
    if (!o.ActiveInHierarchy()) return;
    if (!isRoot) {
        // The root is skipped because its sort order is already passed in and RootCanvases has
        // checked it. A disabled nested canvas hides everything below it.
        if (auto* c = o.GetComponent<Canvas>()) {
            if (!c->Enabled()) return;
            if (c->overrideSorting) sortOrder = c->sortOrder;
        }
    }
    if (auto* g = o.GetComponent<CanvasGroup>()) {
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its
        // parents starts afresh with its own values.
        alpha = g->ignoreParentGroups ? g->Alpha() : alpha * g->Alpha();
        blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    }
    Mask* mask = o.GetComponent<Mask>();
    if (mask && !mask->Enabled()) mask = nullptr;
    if (auto* g = o.GetComponent<Graphic>(); g && g->Enabled()) {
        // A hidden mask graphic is still listed, so it can take raycasts though it is not drawn.
        bool draw = !(mask && !mask->showMaskGraphic);
        out.push_back(Entry{g, clip, alpha, blocks, draw, sortOrder, depth++});
    }
    auto* rm = o.GetComponent<RectMask2D>();
    // Narrowed after the object's own graphic was added, so the clip applies to the children
    // alone. Clipping is by the screen rectangle, not by the mask's shape.
    if (mask || (rm && rm->Enabled())) {
        if (auto* rt = o.GetComponent<RectTransform>()) clip = Intersect(clip, rt->ScreenRect());
    }
    for (Transform* child : o.GetTransform().Children())
        Collect(child->GetGameObject(), clip, alpha, blocks, sortOrder, depth, out, false);
}

// Every graphic of every root canvas in the order the 2D pass draws them:
// by sort order (nested canvases that override it included), then canvas
// order, then hierarchy order. depth is the place in that list.
std::vector<Entry> DrawEntries(const std::vector<Canvas*>& roots) {
    std::vector<Entry> out;
    int depth = 0;
    for (Canvas* c : roots)
        Collect(c->GetGameObject(), Rect(0, 0, -1, -1), 1.0f, true, c->sortOrder, depth, out, true);
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.sortOrder < b.sortOrder; });
    for (std::size_t i = 0; i < out.size(); ++i) out[i].depth = static_cast<int>(i);
    return out;
}

// Components of one object implementing I, alive and enabled.
template <typename I>
std::vector<std::pair<Ref<Component>, I*>> HandlersOn(GameObject& o) {
    std::vector<std::pair<Ref<Component>, I*>> out;
    for (const auto& c : o.Components()) {
        if (!c->IsAlive()) continue;
        auto* h = dynamic_cast<I*>(c.get());
        if (!h) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !Live(*b)) continue;
        out.emplace_back(Ref<Component>(c.get()), h);
    }
    return out;
}

// Handlers are collected before the first call, and each reference is tested just before its own,
// because one handler may destroy a component that comes later. True means that the object had
// handlers.
template <typename I, typename F>
bool Execute(GameObject* target, F&& fn) {
    if (!target) return false;
    auto handlers = HandlersOn<I>(*target);
    for (auto& [ref, h] : handlers)
        if (ref) fn(*h);
    return !handlers.empty();
}

// Finds the nearest object, from start upwards, with a live handler of this kind; null when there
// is none or start is null.
template <typename I>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->ParentObject())
        if (!HandlersOn<I>(*o).empty()) return o;
    return nullptr;
}

// Only the nearest object with a handler gets the event; it does not travel on to further
// ancestors.
template <typename I, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& fn) {
    GameObject* o = FindHandler<I>(start);
    if (o) Execute<I>(o, fn);
    return o;
}

}  // namespace

// ----------------------------------------------------------------- system

UISystem::UISystem() : source_(std::make_shared<InputPointerSource>()) {}
UISystem::~UISystem() = default;

// Adds the system to the current world on first use. Find is the variant that creates nothing and
// may return null.
UISystem& UISystem::Get() {
    World& w = World::Current();
    if (auto* s = w.GetSystem<UISystem>()) return *s;
    return w.AddSystem(std::make_unique<UISystem>());
}

UISystem* UISystem::Find() {
    World* w = World::TryCurrent();
    return w ? w->GetSystem<UISystem>() : nullptr;
}

Vector2 UISystem::ScreenSize() const { return screenOverride_ ? *screenOverride_ : Draw2D::ScreenSize(); }

// The list goes stale when a canvas wakes or leaves (generation), dies unawake
// (its handle) or changes scene (which moves it in the object order); while
// the world builds, canvases waiting to wake count too, so it is rescanned.
void UISystem::RefreshKnown(World& w) {
    bool stale = knownWorld_ != &w || knownGeneration_ != Canvas::Generation() || w.Constructing();
    // Alive is tested first, so the raw pointer of a destroyed canvas is not followed.
    for (std::size_t i = 0; !stale && i < known_.size(); ++i)
        stale = !known_[i].alive || known_[i].canvas->GetGameObject().GetScene().Handle() != known_[i].sceneId;
    if (!stale) return;
    known_.clear();
    for (Canvas* c : w.FindObjectsOfType<Canvas>(true))
        known_.push_back(Known{c, Ref<Canvas>(c), c->GetGameObject().GetScene().Handle()});
    knownWorld_ = &w;
    knownGeneration_ = Canvas::Generation();
}

// What is cached is which canvases exist, not their state. Active, enabled and root are tested on
// every call, so switching a canvas on or off needs no rescan.
std::vector<Canvas*> UISystem::RootCanvases() {
    std::vector<Canvas*> out;
    World* w = World::TryCurrent();
    if (!w) return out;
    RefreshKnown(*w);
    // The same filter as the world's search for active, enabled canvases.
    for (const Known& k : known_)
        if (k.canvas->GetGameObject().ActiveInHierarchy() && k.canvas->Enabled() && k.canvas->IsRootCanvas())
            out.push_back(k.canvas);
    // Canvases of equal sort order keep the order in which the world listed them.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UISystem::UpdateLayout() {
    const Vector2 screen = ScreenSize();
    for (Canvas* c : RootCanvases()) {
        // The canvas adapts to the screen first, so that the layout below it is rebuilt against
        // the new size.
        c->UpdateForScreen(screen);
        LayoutRebuilder::Rebuild(RectOf(c->GetGameObject()));
    }
}

void UISystem::OnFrameBegin() {
    UpdateLayout();
    if (source_) {
        source_->PollSequence(samples_);
        for (const auto& samples : samples_) ProcessPointers(samples);
    }
}

void UISystem::OnRender() {
    // Nothing will draw the batches (a headless run): do not build them.
    if (const RenderSystem* render = RenderSystem::Current(); render && render->DrawsNothing()) return;
    for (auto& b : BuildBatches()) Draw2D::Submit(std::move(b));
}

std::vector<RaycastResult> UISystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> hits;
    const auto entries = DrawEntries(RootCanvases());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {  // drawn last is in front
        const Entry& e = *it;
        if (!e.graphic->raycastTarget || !e.blocks) continue;
        if (e.clip.width >= 0 && !(screen.x >= e.clip.XMin() && screen.x <= e.clip.XMax() &&
                                   screen.y >= e.clip.YMin() && screen.y <= e.clip.YMax()))
            continue;
        RectTransform& rt = e.graphic->GetRectTransform();
        if (!rt.ContainsScreenPoint(screen)) continue;
        if (!e.graphic->RaycastLocal(rt.ScreenToLocal(screen))) continue;
        hits.push_back(RaycastResult{e.graphic, &e.graphic->GetGameObject(), e.sortOrder, e.depth});
    }
    return hits;
}

bool UISystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.overUI;
}

void UISystem::ProcessPointers(const std::vector<PointerSample>& samples) {
    std::set<int> seen;
    for (const PointerSample& s : samples) {
        seen.insert(s.id);
        auto [it, fresh] = pointers_.try_emplace(s.id);
        // A new pointer starts at its own position, so its first delta is zero instead of a jump
        // from the origin.
        if (fresh) it->second.data.position = s.position;
        ProcessOne(it->second, s);
    }
    // Pointers that vanished: a lifted finger releases and leaves.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        PointerState& st = it->second;
        // With nothing under it, the pressed object gets its pointer-up and a drag gets its end,
        // but no click follows.
        if (st.pressed) Release(st, nullptr);
        for (auto h = st.hovered.rbegin(); h != st.hovered.rend(); ++h)
            Execute<IPointerExitHandler>(h->Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(st.data); });
        it = pointers_.erase(it);
    }
}

void UISystem::ProcessOne(PointerState& st, const PointerSample& s) {
    PointerEventData& d = st.data;
    d.pointerId = s.id;
    // Taken before the position is overwritten, as it needs the previous one.
    d.delta = s.position - d.position;
    d.position = s.position;
    d.scrollDelta = s.scroll;
    auto hits = RaycastAll(s.position);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    st.overUI = hit != nullptr;
    d.pointerEnter = hit;

    // Enter and exit: objects that left the chain under the pointer, then those that joined it.
    std::vector<Ref<GameObject>> chain;
    // The chain runs from the hit object up to its root, so ancestors count as hovered. Moving
    // between two children of a panel exits one and enters the other without the panel noticing.
    for (GameObject* o = hit; o; o = o->ParentObject()) chain.emplace_back(o);
    auto contains = [](const std::vector<Ref<GameObject>>& v, GameObject* o) {
        return std::any_of(v.begin(), v.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
    };
    auto old = st.hovered;
    st.hovered = chain;
    for (auto& r : old)
        if (r && !contains(chain, r.Get()))
            Execute<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Enters run from the outermost object inwards, so a parent hears before its child.
    for (auto r = chain.rbegin(); r != chain.rend(); ++r)
        if (*r && !contains(old, r->Get()))
            Execute<IPointerEnterHandler>(r->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });

    if (s.pressed && !st.pressed) {
        st.pressed = true;
        d.pressPosition = s.position;
        d.eligibleForClick = true;
        d.dragging = false;
        d.used = false;
        d.releasedInside = false;
        GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // With no pointer-down handler, the nearest click handler becomes the pressed object, so
        // plain clickable objects work too.
        if (!press) press = FindHandler<IPointerClickHandler>(hit);
        d.pointerPress = press;
        // Looked up separately from the press, so a button inside a scrolling list can be the
        // pressed object while the list is the one to drag.
        GameObject* drag = FindHandler<IDragHandler>(hit);
        d.pointerDrag = drag;
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(d);
        });
    } else if (s.pressed && st.pressed) {
        GameObject* drag = d.pointerDrag.Get();
        // Distance is measured from where the press began, not from the last frame, so slow
        // movement adds up. With a threshold of 10, a press at (100, 100) becomes a drag at (106,
        // 108).
        if (drag && !d.dragging && (s.position - d.pressPosition).Magnitude() >= dragThreshold) {
            d.dragging = true;
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            // A drag that belongs to another object (a list under a button) cancels the press.
            GameObject* press = d.pointerPress.Get();
            if (press && press != drag) {
                d.releasedInside = false;
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                // Cleared so that Release does not send a second pointer-up to this object.
                d.pointerPress = nullptr;
            }
            // Any started drag rules out the click, even when the pressed object is the one being
            // dragged.
            d.eligibleForClick = false;
        }
        // The frame that starts the drag also reaches here, so its movement is not lost.
        if (d.dragging && drag && d.delta.SqrMagnitude() > 0.0f)
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    } else if (!s.pressed && st.pressed) {
        Release(st, hit);
    }
    // Scrolling does not depend on the pressed state and goes to whatever is under the pointer
    // now.
    if (s.scroll.SqrMagnitude() > 0.0f)
        ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
}

// Handlers run in the order up, click, end of drag. The press and drag fields are cleared last, so
// those handlers can still read them.
void UISystem::Release(PointerState& st, GameObject* hit) {
    PointerEventData& d = st.data;
    st.pressed = false;
    GameObject* press = d.pointerPress.Get();
    bool inside = false;
    // Inside means that the pressed object is the hit object or one of its ancestors, so releasing
    // over a button's label counts as inside the button.
    for (GameObject* o = hit; o && press; o = o->ParentObject())
        if (o == press) inside = true;
    d.releasedInside = inside;
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    // The nearest click handler under the release must be the pressed object itself; pressing one
    // button and releasing over another clicks neither.
    if (press && d.eligibleForClick && clickTarget == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
}

std::vector<Draw2DBatch> UISystem::BuildBatches() {
    UpdateLayout();
    std::vector<Draw2DBatch> batches;
    for (const Entry& e : DrawEntries(RootCanvases())) {
        if (!e.draw || e.alpha <= 0.0f) continue;
        if (e.clip.width >= 0 && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        UIMesh mesh;
        e.graphic->PopulateMesh(mesh);
        const Transform& t = e.graphic->GetTransform();
        for (auto& part : mesh.parts) {
            if (part.vertices.empty()) continue;
            for (auto& v : part.vertices) {
                Vector3 w = t.TransformPoint(Vector3(v.position.x, v.position.y, 0));
                v.position = Vector2(w.x, w.y);
                v.color.a = static_cast<std::uint8_t>(std::lround(v.color.a * std::clamp(e.alpha, 0.0f, 1.0f)));
            }
            Draw2DBatch* last = batches.empty() ? nullptr : &batches.back();
            if (last && last->texture == part.texture && last->clip == e.clip && last->layer == e.sortOrder) {
                last->vertices.insert(last->vertices.end(), part.vertices.begin(), part.vertices.end());
            } else {
                batches.push_back(Draw2DBatch{part.texture, std::move(part.vertices), e.clip, e.sortOrder});
            }
        }
    }
    return batches;
}

}  // namespace platform
