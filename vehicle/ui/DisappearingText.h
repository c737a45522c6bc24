#pragma once
#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class TextMesh;
class Collider;
}  // namespace platform

namespace Velk {

// A text in the level that fades out once a car drives into (or out of) its trigger.
class DisappearingText : public platform::Behaviour {
public:
    enum class DisappearAction : std::int32_t { OnEnter = 0, OnExit = 1 };
    platform::Ref<platform::TextMesh> Text;
    float DisappearTime = 3.0f;
    DisappearAction Action = DisappearAction::OnEnter;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void Update() override;
    bool Fading() const { return timer_ > 0.0f; }

private:
    void Begin();
    float timer_ = 0.0f;
    bool started_ = false;
    float baseAlpha_ = 1.0f;
};

}  // namespace Velk
