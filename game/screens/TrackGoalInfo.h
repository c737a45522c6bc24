#pragma once
// The goal banner at level start: fades in, stays a while, fades out.
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class CanvasGroup;
}

namespace Game {

class TrackGoalInfo : public platform::Behaviour {
public:
    float disableTimout = 4.0f;  // seconds fully shown
    platform::Ref<platform::CanvasGroup> canvasGroup;

    void Show();
};

}  // namespace Game
