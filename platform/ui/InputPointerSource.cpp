#include "platform/ui/InputPointerSource.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace platform {

namespace {

// The mouse joins the touches unless one is where it is (a mouse mirrored as a touch).
void AddMouse(std::vector<PointerSample>& out, Vector2 mouse, bool down, Vector2 scroll) {
    for (const auto& s : out)
        if (s.position == mouse) return;
    out.push_back(PointerSample{-1, mouse, down, scroll});
}

bool Same(const std::vector<PointerSample>& a, const std::vector<PointerSample>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PointerSample& x, const PointerSample& y) {
        return x.id == y.id && x.position == y.position && x.pressed == y.pressed && x.scroll == y.scroll;
    });
}

}  // namespace

void InputPointerSource::Poll(std::vector<PointerSample>& out) {
    out.clear();
    const int n = Input::TouchCount();
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        out.push_back(PointerSample{t.fingerId, t.position, down, {}});
    }
    if (!Input::MousePresent()) return;
    AddMouse(out, Input::MousePosition(), Input::GetMouseButton(0), Input::MouseScrollDelta());
}

std::vector<PointerSample> InputPointerSource::Snapshot() const {
    std::vector<PointerSample> out;
    for (const Finger& f : fingers_) out.push_back(PointerSample{f.id, f.position, f.down, {}});
    if (mouseSeen_) AddMouse(out, mouse_, mouseDown_, {});
    return out;
}

void InputPointerSource::PollSequence(std::vector<std::vector<PointerSample>>& out) {
    out.clear();
    InputSystem* input = InputSystem::Current();
    if (input && input->FrameNumber() != replayedFrame_) {
        replayedFrame_ = input->FrameNumber();
        using T = InputEvent::Type;
        for (const InputEvent& e : input->PointerEvents()) {
            auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.index; });
            bool changed = false;
            switch (e.type) {
                case T::MouseMove:
                    mouse_ = e.position;
                    mouseSeen_ = true;
                    break;
                case T::MouseButton:
                    if (e.index != 0) break;
                    mouse_ = e.position;
                    mouseSeen_ = true;
                    changed = mouseDown_ != e.down;
                    mouseDown_ = e.down;
                    break;
                case T::TouchDown:
                    if (finger != fingers_.end()) fingers_.erase(finger);
                    fingers_.push_back(Finger{e.index, e.position, true});
                    changed = true;
                    break;
                case T::TouchMove:
                    if (finger != fingers_.end()) finger->position = e.position;
                    break;
                case T::TouchUp:
                case T::TouchCancel:
                    if (finger == fingers_.end() || !finger->down) break;
                    finger->position = e.position;
                    finger->down = false;
                    changed = true;
                    break;
                default: break;
            }
            if (!changed) continue;
            out.push_back(Snapshot());
            // A lifted finger is gone from the next state on.
            std::erase_if(fingers_, [](const Finger& f) { return !f.down; });
        }
    }
    // Then the pointers as they are now; the replay starts from them next frame.
    std::vector<PointerSample> now;
    Poll(now);
    fingers_.clear();
    for (const auto& s : now)
        if (s.id != -1 && s.pressed) fingers_.push_back(Finger{s.id, s.position, true});
    mouseSeen_ = Input::MousePresent();
    mouse_ = Input::MousePosition();
    mouseDown_ = Input::GetMouseButton(0);
    if (out.empty() || !Same(out.back(), now)) out.push_back(std::move(now));
}

}  // namespace platform
