/*
 * Keeps named callbacks in one list for the process and runs those of the phase asked for.
 */
#include "platform/app/StartupHooks.h"

#include <exception>

#include "platform/core/Log.h"

namespace platform {

namespace {
struct Hook {
    StartupPhase phase;
    std::string name;
    std::function<void()> fn;
};
std::vector<Hook>& Hooks() {
    // Built on first use, so code that registers during static initialisation finds a ready list.
    static std::vector<Hook> hooks;
    return hooks;
}
}  // namespace

void StartupHooks::Register(StartupPhase phase, std::string name, std::function<void()> hook) {
    if (hook) Hooks().push_back({phase, std::move(name), std::move(hook)});
}

void StartupHooks::Run(StartupPhase phase) {
    // Iterates over a copy, so a hook may register or clear hooks without upsetting this loop.
    auto hooks = Hooks();
    for (auto& h : hooks) {
        if (h.phase != phase) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Error(Format("Start-up hook '{0}' failed: {1}", h.name, e.what()));
        }
    }
}

void StartupHooks::Clear() { Hooks().clear(); }

}  // namespace platform
