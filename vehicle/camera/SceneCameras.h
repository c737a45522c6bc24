#pragma once
// Small cameras of the scenes besides the chase camera: the turntable that
// spins a shown car (drag to turn it), the garage camera that keeps the car
// in view, and the settings picked by the screen's shape.
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Game {

// Turns its own object about the vertical axis: on its own after a pause,
// by the pointer while dragged, with the drag's spin running out after.
class CameraScroll : public platform::Behaviour {
public:
    float _scrollSensitivity = 1.0f;
    float _delayBeforeAutoScroll = 1.0f;  // s
    float _autoScrollSpeed = 90.0f;       // degrees per second

    // One frame of pointer input.
    struct Drag {
        bool began = false;     // pressed (not over a UI element)
        bool held = false;
        bool ended = false;
        float deltaX = 0.0f;    // horizontal movement, units per second
    };

    void Start() override;
    void Update() override;
    // One frame: turns the object by what the input and the timers ask.
    void Advance(float dt, const Drag& input);

    bool IsDragging() const { return _isDragging; }
    float IdleTimer() const { return _t; }
    float SpeedFactor() const { return _currentSpeedFactor; }

private:
    Drag ReadInput() const;
    void Turn(float degrees);

    float _deltaX = 0.0f;
    float _t = 0.0f;
    float _screenWidthFactor = 1.0f;
    float _currentSpeedFactor = 0.0f;
    bool _isDragging = false;
};

// Follows the car on show: moves to it and points `cam` at it.
class CarSelectorCamera : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> cam;
    platform::Vector3 lookAtOffset{0, 0.6f, 0};
    // The view's sideways shift (its local x): the look point moves with it,
    // so the car sits off the middle of the screen.
    platform::Ref<platform::Transform> viewShift;
    // The car on show; null when there is none (the camera stays).
    std::function<platform::Transform*()> findCar;

    void LateUpdate() override;
};

struct CameraSettings {
    float AspectRatio = 16.0f / 9.0f;  // width / height
    float Fov = 40.0f;                 // vertical, degrees
    float ViewportX = 0.0f;            // local x of the view's holder
    float OrthographicSize = 5.0f;
};

// Picks the settings for the screen's shape, at start and every frame.
class CameraAspectRatioFitter : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> _quad;
    platform::Ref<platform::Camera> _mainCamera;
    platform::Ref<platform::Camera> _orthographicCamera;
    std::vector<CameraSettings> _settings;

    // Phone 19.5:9, desktop 16:9 and tablet 4:3 for a view of `fov16x9` on 16:9:
    // the same horizontal view on the wider phone, more height on the tablet.
    static std::vector<CameraSettings> Presets(float fov16x9, float viewportX = 0.0f);
    // The entry nearest `aspect` (the first on a tie); -1 for an empty list.
    static int Choose(const std::vector<CameraSettings>& settings, float aspect);

    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }
    // Index of the entry used; -1 when none.
    int Apply();
};

// A fixed cinematic camera: while enabled it blends the main camera from
// where it was to `position` and keeps it looking at the target.
class CinematicCamera : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> mainCamera;
    platform::Ref<platform::Transform> lookAt;
    platform::Vector3 position;
    float blendTime = 0.6f;  // s
    // Field of view on 16:9 while it holds the view (wider on a tablet); the
    // old one comes back after.
    float fov = 45.0f;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    platform::Vector3 from_;
    // The main camera's pose under its parent, given back with the view.
    platform::Vector3 localPosition_;
    platform::Quaternion localRotation_;
    float t_ = 0.0f, previousFov_ = 60.0f;
    bool holding_ = false;
};

// A trigger that hands the view from the chase camera to a cinematic one:
// bots that pass stop taking damage, the player's car takes double damage
// and, for a plain damageable part, the cinematic camera takes over.
class CameraSwitcher : public platform::Behaviour {
public:
    // The chase camera to switch off and the cinematic one to switch on.
    platform::Ref<platform::Behaviour> chaseCamera;
    platform::Ref<CinematicCamera> cinematicCamera;
    // How long the cinematic camera holds the view (scaled time); 0 keeps it.
    float holdSeconds = 3.0f;
    // Called once the cinematic camera took over (the level clears the car's infinite health).
    std::function<void()> onTakeOver;

    void OnTriggerEnter(platform::Collider& other) override;
    void Update() override;
    // Gives the view back to the chase camera.
    void HandBack();
    bool HasTakenOver() const { return taken_; }

private:
    bool taken_ = false;
    float held_ = 0.0f;
};

}  // namespace Game
