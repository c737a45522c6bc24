#pragma once
// A level start from a slingshot: the car waits in the cradle with its driving
// controls off; holding the pull control draws it back (steering swings it
// sideways) and letting go shoots it forward at a speed proportional to the pull.
#include <vector>

#include "game/level/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

namespace platform {
class Button;
class Camera;
class GameObject;
class Transform;
}  // namespace platform

namespace Velk {
class CarControllerInput;
}

namespace Game {

class UpgradableCarController;

class Slingshot : public Singleton<Slingshot> {
public:
    struct Rope {
        platform::Ref<platform::Transform> line;  // a thin bar stretched between the two ends
        platform::Ref<platform::Transform> start, end;
    };

    std::vector<Rope> _ropes;
    platform::Ref<platform::Transform> _base;       // the cradle
    platform::Ref<platform::Transform> _zeroPoint;  // rest point and launch direction
    float _maxPullTime = 3.0f;
    float _maxShootForce = 100.0f;  // m/s at full pull
    float _leftRightMaxDistance = 3.0f;
    float _maxBackwardDistance = 5.0f;
    float _maxRotation = 15.0f;
    float _backwardsShakeFrequency = 50.0f;
    float _sidewaysShakeFrequency = 50.0f;
    float _backwardsShakeAmplitude = 0.015f;
    float _sidewaysShakeAmplitude = 0.015f;
    float _fovChangeValue = 0.0f;  // degrees per frame while pulling
    float _minFieldOfView = 35.0f;
    bool IsControlsActive = true;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Init(Velk::CarControllerInput* input, UpgradableCarController* car);
    Velk::CarControllerInput* Input() const { return _input.Get(); }

    float Pull() const { return _pull; }
    float SidewaysPull() const { return _sidewaysPull; }
    bool IsShot() const { return _isShot; }
    bool IsFinished() const { return _isFinished; }
    bool IsHolding() const { return holding_; }
    // The launch speed the pull gives.
    float LaunchSpeed() const;
    // A computer driver's pull: hold for `seconds`, then let go.
    void AutoLaunch(float seconds);
    // Raised when the car has been given its launch speed.
    platform::Event<> OnShot;

    // The cradle's place for a car at `position` facing `forward` with this local box.
    static platform::Vector3 CradlePosition(platform::Vector3 position, platform::Vector3 forward,
                                            platform::Vector3 boxMin, platform::Vector3 boxMax);

private:
    platform::Routine InitRoutine();
    platform::Routine ShootRoutine();
    platform::Routine AutoPull(float seconds);
    float PullAxis() const;
    float SideAxis() const;
    void PlaceCradle();
    void Shoot();

    platform::Ref<Velk::CarControllerInput> _input;
    platform::Ref<UpgradableCarController> _car;
    platform::Ref<platform::Camera> _camera;
    bool _isStartedPulling = false, _isShot = false, _isFinished = false;
    bool holding_ = false;
    bool ready_ = false;
    float _pull = 0.0f, _sidewaysPull = 0.0f;
    float _t = 0.0f;
    platform::Vector3 _carStartPosition;
    platform::Vector3 _initialBaseRotation;
    // The computer driver's hold, when it pulls.
    float autoPull_ = -1.0f;
};

// The hint over a slingshot start: shown and blocking the first time; later it
// comes back only when the player has not pulled within a few seconds.
class SlingshotTutorial : public platform::Behaviour {
public:
    platform::Ref<platform::Button> _closeButton;
    platform::Ref<platform::GameObject> _content;
    float _delayBeforeTutorial = 4.0f;

    void Start() override;
    void Close();
    bool IsShowing() const;

private:
    platform::Routine Reminder();
    platform::Routine ShowAfterKeyboardHint();
};

// Builds the slingshot at the start line (posts, bands, cradle) and its hint panel.
Slingshot& BuildSlingshot(platform::Transform* parent, platform::Vector3 zeroPoint, float maxShootForce);

}  // namespace Game
