#pragma once

namespace platform {

// A subsystem (physics, input, renderer, audio) plugged into the frame.
// The world calls the hooks in the frame order documented in docs/architecture.md.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}            // input polling
    virtual void OnSimulate(float) {}         // after behaviours' physics step: wheels and bodies
    virtual void OnAfterSimulate() {}         // contact, trigger and joint-break callbacks
    virtual void OnBeforeUpdate() {}          // after the frame's physics steps: interpolated poses
    virtual void OnRender() {}                // after late updates
    virtual void OnFrameEnd() {}              // after end-of-frame routines and destruction
};

}  // namespace platform
