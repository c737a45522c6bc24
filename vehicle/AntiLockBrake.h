#pragma once
// Anti-lock braking for one wheel: limits the brake torque so the tyre's
// forward slip stays just under the peak of its grip curve. A tyre there
// brakes harder than a locked one and keeps its sideways grip, so the car
// stops sooner and still steers. The limit is the torque the tyre carries at
// its peak (grip × load × radius) times a trim that follows the slip the last
// physics step left: it creeps up while the slip is under the peak and backs
// off, with a short release, when the slip runs past it.
namespace Velk {

class AntiLockBrake {
public:
    // What the last physics step left at the wheel.
    struct Reading {
        bool grounded = false;
        float slip = 0.0f;        // forward slip, either sign
        float peakSlip = 0.0f;    // slip of the grip curve's peak
        float peakTorque = 0.0f;  // brake torque the tyre holds at that peak, N·m
        float speed = 0.0f;       // ground speed along the wheel, m/s
    };

    // Below this ground speed the wheel may lock: the car is as good as stopped.
    static constexpr float kMinSpeed = 1.5f;
    // The slip held at full strength, as a share of the peak's: the curve is
    // flat there, so this costs about 1 % of the grip and keeps off the far side.
    static constexpr float kTargetShare = 0.9f;
    // Under this share a wheel not yet held is left alone.
    static constexpr float kEngageShare = 0.5f;
    // Past this share the wheel is on its way to locking: release.
    static constexpr float kRunawayShare = 1.3f;
    // Bounds of the trim on the peak torque.
    static constexpr float kMinGain = 0.5f;
    static constexpr float kMaxGain = 1.05f;

    // The most brake torque to let through this step (N·m) for a system of the
    // given strength (0 off, 1 full); `requested` is what the brake asks.
    // Returns `requested` itself when nothing needs limiting.
    float Limit(const Reading& reading, float requested, float strength, float step);

    // The last Limit cut the brake.
    bool Active() const { return active_; }
    float Gain() const { return gain_; }
    void Reset();

    // Slip held, as a share of the peak's: full strength holds it under the
    // peak; a weaker system lets the tyre slide further past it.
    static float TargetShare(float strength);

private:
    float gain_ = 1.0f;
    bool active_ = false;
};

}  // namespace Velk
