/*
 * Compares the current device type with a list once and fires one of two events; an empty list
 * matches no device.
 */
#include "kit/PlatformObjectEnabler.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace RuvuveroderadUra {

void PlatformObjectEnabler::Start() {
    const auto current = Platform::Get();
    if (std::find(platformType.begin(), platformType.end(), current) != platformType.end()) {
        onSupport.Invoke();
        return;
    }
    // Listeners run before the object is deactivated.
    onDontSupport.Invoke();
    if (disableIfDontSupport) GetGameObject().SetActive(false);
}

}  // namespace RuvuveroderadUra
