/*
 * Every hook override goes through Note, which appends the hook's name to a journal owned by the
 * test, so several recorders can share one timeline. The journal is held by raw pointer and has to
 * outlive the world.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared journal.
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/World.h"

namespace scenetest {

using Journal = std::vector<std::string>;

class Recorder : public platform::Behaviour {
public:
    explicit Recorder(Journal& j, std::string tag = "") : journal_(&j), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        // Noted before the callback, so whatever the callback causes lands after this entry.
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void(Recorder&)> onUpdate;
    bool quietPerFrame = false;

private:
    void Note(const char* hook) {
        // Silences only the three per-frame hooks; waking and teardown are still written.
        if (quietPerFrame && (std::string(hook) == "FixedUpdate" || std::string(hook) == "Update" ||
                              std::string(hook) == "LateUpdate"))
            return;
        // The tag "c" with the hook "Start" gives "c.Start"; without a tag it is plain "Start".
        journal_->push_back(tag_.empty() ? hook : tag_ + "." + hook);
    }
    Journal* journal_;
    std::string tag_;
};

// Ticks one frame that holds exactly one physics step.
inline void StepFrame(platform::World& w) { w.Tick(platform::Time::FixedDeltaTime()); }

}  // namespace scenetest
