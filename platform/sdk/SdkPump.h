#pragma once
// Main-thread delivery for the desktop SDK stand-ins. A real SDK answers
// later, from its own threads, and its plugin hands the answer to the main
// loop; the stand-ins do the same through here: posted work runs in a later
// frame of the current world, never inside the call that posted it.
#include <cstdint>
#include <functional>

namespace platform {

class SdkPump {
public:
    // Runs `fn` during the next frame (from the frame loop, after the frame
    // that posted it). Work posted while no world runs waits for one.
    static void Post(std::function<void()> fn);
    // Called once a frame with the unscaled frame time, until removed.
    static std::uint64_t AddTicker(std::function<void(float)> fn);
    static void RemoveTicker(std::uint64_t id);
    static std::size_t PendingCount();

    // Drops queued work and tickers (tests).
    static void ResetForTesting();
};

}  // namespace platform
