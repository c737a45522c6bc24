#pragma once
// The goal banner at level start: fades in, stays a while, fades out; sooner
// once the car has been moving a moment, so it leaves the view ahead clear.
#include <functional>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class CanvasGroup;
}

namespace Game {

class TrackGoalInfo : public platform::Behaviour {
public:
    float disableTimout = 4.0f;  // seconds fully shown
    // Seconds of driving after which it goes, however long it has shown.
    float movingHold = 1.5f;
    // Whether the car is moving now; without it the banner keeps its full time.
    std::function<bool()> carMoving;
    platform::Ref<platform::CanvasGroup> canvasGroup;

    void Show();
    void Update() override;
    // Fades out now (half a second) and hides.
    void FadeOut();

private:
    float movingFor_ = 0.0f;
    bool fading_ = false;
};

}  // namespace Game
