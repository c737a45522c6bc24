#pragma once
// Pointer events for the UI: sources of pointer samples, the handler
// interfaces components implement, and the per-pointer event data.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"

namespace platform {

class GameObject;

// One pointer in one frame. The mouse is id -1; fingers use their finger id.
struct PointerSample {
    int id = -1;
    Vector2 position;
    bool pressed = false;
    Vector2 scroll;  // wheel delta this frame
};

// Where pointer samples come from. A pointer missing from a poll has lifted and left.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual void Poll(std::vector<PointerSample>& out) = 0;
    // Every state the pointers passed through since the last frame, oldest
    // first, each a full poll: a press and release within one frame are two
    // states, so the UI sees the click. The default is the one Poll.
    virtual void PollSequence(std::vector<std::vector<PointerSample>>& out) {
        out.resize(1);
        Poll(out[0]);
    }
};

// Pointers set by hand (tests, autopilots).
class ScriptedPointerSource final : public PointerSource {
public:
    void Set(int id, Vector2 position, bool pressed);
    void Press(int id, Vector2 position) { Set(id, position, true); }
    void Move(int id, Vector2 position);
    void Release(int id);
    void Remove(int id);
    void Scroll(int id, Vector2 delta);
    void Poll(std::vector<PointerSample>& out) override;

private:
    std::vector<PointerSample> pointers_;
};

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    Ref<GameObject> pointerEnter;   // object under the pointer
    Ref<GameObject> pointerPress;   // object that took the press
    Ref<GameObject> pointerDrag;    // object being dragged
    bool dragging = false;
    bool eligibleForClick = false;
    // For pointer up: released over the object that took the press.
    bool releasedInside = false;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };

}  // namespace platform
