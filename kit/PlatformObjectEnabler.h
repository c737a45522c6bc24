#pragma once
// Switches its object on or off by the kind of device the game runs on.
#include <vector>

#include "kit/Platform.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace RuvuveroderadUra {

class PlatformObjectEnabler : public platform::Behaviour {
public:
    PlatformObjectEnabler() = default;
    explicit PlatformObjectEnabler(std::vector<Platform::PlatformType> types, bool disableIfDontSupport = true)
        : platformType(std::move(types)), disableIfDontSupport(disableIfDontSupport) {}

    std::vector<Platform::PlatformType> platformType;
    platform::Event<> onSupport;
    platform::Event<> onDontSupport;
    bool disableIfDontSupport = true;

    // Decides at Start, once the scene builder has bound the events.
    void Start() override;
};

}  // namespace RuvuveroderadUra
