#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/EventSystem.h"

namespace platform {

// Pointers from the input system: the mouse as pointer -1 (left button) and
// every touch under its finger id. A mouse mirrored as a touch counts once.
// The frame's presses and releases are replayed in order, so a tap shorter
// than a frame still reaches the UI as a press and a release.
class InputPointerSource final : public PointerSource {
public:
    // The pointers as they stand now.
    void Poll(std::vector<PointerSample>& out) override;
    // The states the frame's pointer events passed through, then the one now.
    void PollSequence(std::vector<std::vector<PointerSample>>& out) override;

private:
    struct Finger {
        int id = 0;
        Vector2 position;
        bool down = true;
    };
    // The replayed pointers as one poll.
    std::vector<PointerSample> Snapshot() const;

    // Pointers as the last poll left them, advanced by each replayed event.
    std::vector<Finger> fingers_;
    Vector2 mouse_;
    bool mouseDown_ = false;
    bool mouseSeen_ = false;
    std::uint64_t replayedFrame_ = 0;
};

}  // namespace platform
