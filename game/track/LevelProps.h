#pragma once
// The moving and reactive furniture of the levels: water that slows bodies and
// drowns engines, a train shuttling along a line, spinning objects, height
// labels on crossbars, mannequins a remote switch can remove, the timed
// infinite-health offer, and a damped spring value for springy buttons.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "vehicle/ai/MovingObstacles.h"

namespace platform {
class Button;
class Collider;
class GameObject;
class Rigidbody;
class Text;
class Transform;
}  // namespace platform

namespace Velk {
class DamageableObject;
}

namespace Game {

class WaterBuoyancy : public platform::Behaviour {
public:
    struct RbDrag {
        RbDrag(platform::Rigidbody* body, float d, float ad) : rb(body), drag(d), angularDrag(ad) {}
        platform::Ref<platform::Rigidbody> rb;
        float drag = 0.0f;
        float angularDrag = 0.0f;
    };

    float drag = 0.6f;
    float angularDrag = 1.0f;
    // World height of the water's surface: an engine below it drowns.
    float surfaceY = 0.6f;
    float engineDamagePerSecond = 20.0f;
    std::vector<RbDrag> rbAndDragCache;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void FixedUpdate() override;

    // Bodies in the water now.
    std::size_t Inside() const { return rbAndDragCache.size(); }
    // Splashes where something entered (read by the look).
    platform::Event<platform::Vector3> OnSplash;

private:
    std::vector<platform::Ref<platform::Collider>> inside_;
};

// Drives the train from the start point to the end point and back again, waiting
// `delay` at each end. With `setOffDistance` it waits at the start until the watched
// car is that far before the crossing (the start point's z), so it crosses as the
// car arrives rather than on the clock. The computer drivers see it coming: it
// tells them where its body is and how fast it goes.
class TrainTweener : public platform::Behaviour, public Velk::IMovingObstacle {
public:
    platform::Ref<platform::Transform> trainPrefab;
    platform::Ref<platform::Transform> startPoint;
    platform::Ref<platform::Transform> endPoint;
    float delay = 1.0f;  // s, at each end
    float speed = 2.0f;  // m/s
    float setOffDistance = 0.0f;  // m before the crossing; 0 sets off after `delay`
    // The car it waits for; unset, the run's player car.
    platform::Ref<platform::Transform> watch;
    // The body's box around the train's position, in world axes.
    platform::Vector3 bodyCentre = platform::Vector3::zero;
    platform::Vector3 bodyHalfSize{4.5f, 1.4f, 1.3f};

    void Start() override;
    bool Where(Velk::MovingBox& out) const override;
    platform::Vector3 Velocity() const { return velocity_; }
    // Times a car drove into it (or it into a car).
    int CarHits() const { return carHits_; }
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& collision) override;
    // Legs driven, there or back.
    int Trips() const { return trips_; }
    bool SetOff() const { return setOff_; }

private:
    platform::Routine Shuttle();
    void Place(platform::Vector3 p);
    // One frame's move toward `to`; true once there.
    bool StepToward(platform::Vector3 to);
    bool CarIsNear() const;
    int trips_ = 0;
    bool setOff_ = false;
    platform::Vector3 velocity_ = platform::Vector3::zero;
    int carHits_ = 0;
    struct RecentHit {
        platform::Ref<const platform::Rigidbody> body;
        double at = 0.0;
    };
    std::vector<RecentHit> recentHits_;
};

// Turns its object by a fixed rotation every frame.
class Rotate : public platform::Behaviour {
public:
    platform::Vector3 rotationSpeed;  // Euler degrees per frame, local axes
    void Update() override;
};

// "2.5 m" over a crossbar: its height above the road.
class PerekladinaText : public platform::Behaviour {
public:
    std::string _meterTranslationText = "m";
    float _offset = -1.8f;
    void Start() override;
    // The label for an object at world height y.
    static std::string Label(float y, float offset, const std::string& unitKey);
};

// The clearance under a crossbar's bar on a board riding on the bar, facing
// the cars that come up the track; it falls with the bar.
platform::GameObject& AddCrossbarLabel(platform::GameObject& bar, float clearance);

// A mannequin that the remote switch "spawn_mannequin" can take off the track.
class Mannequin : public platform::Behaviour {
public:
    void Start() override;
};

// A button offering infinite health for a rewarded advertisement, for a few
// seconds. The reward is granted at most once; whatever the advertisement does
// (shows, fails, is closed early) the game runs on.
class InfiniteHpReward : public platform::Behaviour {
public:
    platform::Ref<platform::Text> _counterText;
    int _timeToHide = 5;
    platform::Ref<platform::Button> _button;

    void Start() override;
    int Timer() const { return _timer; }
    bool Granted() const { return granted_; }
    // The tap: asks for the advertisement (once).
    void Ask();

private:
    platform::Routine Countdown();
    void Grant();
    int _timer = 0;
    bool asked_ = false;
    bool granted_ = false;
};

// The offer's button with its countdown, on its own canvas, for a level run.
InfiniteHpReward& BuildInfiniteHpOffer();

}  // namespace Game

namespace Quellin {

// An implicit-Euler damped oscillator: stable for any step.
class Spring {
public:
    Spring(float frequency, float damping) : _damping(damping), _frequency(frequency) {}
    Spring(const Spring& s)
        : _value(s._value), _velocity(s._velocity), _target(s._target), _damping(s._damping), _frequency(s._frequency) {}
    Spring& operator=(const Spring&) = default;
    Spring(float frequency, float damping, float target, float value, float velocity)
        : _value(value), _velocity(velocity), _target(target), _damping(damping), _frequency(frequency) {}

    float Value() const { return _value; }
    void SetValue(float v) { _value = v; _isFinished = false; }
    float Velocity() const { return _velocity; }
    void SetVelocity(float v) { _velocity = v; _isFinished = false; }
    float Target() const { return _target; }
    void SetTarget(float v) { _target = v; _isFinished = false; }
    float Damping() const { return _damping; }
    float Frequency() const { return _frequency; }
    bool IsFinished() const { return _isFinished; }

    void Update(float deltaTime);

private:
    float _value = 0.0f;
    float _velocity = 0.0f;
    float _target = 0.0f;
    float _damping = 1.0f;
    float _frequency = 1.0f;
    bool _isFinished = false;
    float _epsilon = 0.001f;
};

}  // namespace Quellin
