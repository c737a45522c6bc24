/*
 * Wraps platform input in small stateless queries, except for the UI hit test, whose callback is
 * kept in one function-local static that SetUIQuery replaces and IsOverUI calls.
 */
#include "vehicle/InputHelper.h"

#include "platform/input/Input.h"
#include "vehicle/Settings.h"

namespace Velk {

using platform::Input;
using platform::Vector2;

namespace {
std::function<bool(Vector2)>& UIQuery() {
    static std::function<bool(Vector2)> query;
    return query;
}
}  // namespace

bool InputHelper::EscapeWasPresed() { return Input::GetKeyDown(platform::KeyCode::Escape); }

int InputHelper::GetGamepadNames(std::vector<std::string>& names) {
    // No names are reported here, so the caller's list always comes back empty to match the count
    // of 0.
    names.clear();
    return 0;
}

platform::Vector3 InputHelper::GetAccelerometerData() {
    return Input::AccelerometerAvailable() ? Input::Acceleration() : platform::Vector3::zero;
}

Vector2 InputHelper::GetNearestTouchPosition(Vector2 position) {
    if (!GameSettings::IsMobilePlatform()) return Input::MousePosition();
    Vector2 nearest = Vector2::zero;
    // Negative means no touch taken yet; squared distances are never negative, so the first touch
    // is always accepted.
    float best = -1.0f;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Vector2 p = Input::GetTouch(i).position;
        float d = (p - position).SqrMagnitude();
        if (best < 0.0f || d < best) {
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

bool InputHelper::IsOverUI(Vector2 screenPosition) {
    auto& query = UIQuery();
    return query && query(screenPosition);
}

void InputHelper::SetUIQuery(std::function<bool(Vector2)> query) { UIQuery() = std::move(query); }

}  // namespace Velk
