/*
 * Rebuilds the pointer list on each poll, touches first and the mouse last, so the mouse can be
 * checked against them.
 */
#include "platform/ui/InputPointerSource.h"

#include "platform/input/Input.h"

namespace platform {

void InputPointerSource::Poll(std::vector<PointerSample>& out) {
    out.clear();
    const int n = Input::TouchCount();
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        // A finished touch is still listed, as not down, so the reader can see the release.
        const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        out.push_back(PointerSample{t.fingerId, t.position, down, {}});
    }
    if (!Input::MousePresent()) return;
    const Vector2 mouse = Input::MousePosition();
    for (const auto& s : out)
        if (s.position == mouse) return;  // the mouse is already here as a touch
    out.push_back(PointerSample{-1, mouse, Input::GetMouseButton(0), Input::MouseScrollDelta()});
}

}  // namespace platform
