#pragma once
#include "platform/ui/EventSystem.h"

namespace platform {

// Pointers from the input system: the mouse as pointer -1 (left button) and
// every touch under its finger id. A mouse mirrored as a touch counts once.
class InputPointerSource final : public PointerSource {
public:
    void Poll(std::vector<PointerSample>& out) override;
};

}  // namespace platform
