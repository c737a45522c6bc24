#pragma once
// Props that shatter and obstacles a remote factor makes heavier or lighter.
//
// A breakable prop is an intact model (one or more boxes, each with its
// collider, on the prop's body) and a pre-broken set of pieces cut from the
// same boxes, hidden until the break. A hit above the threshold swaps them;
// when the player's car broke it, coins burst out of it, once.
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"

namespace platform {
class AudioSource;
class Collider;
class GameObject;
class Material;
class Rigidbody;
class Transform;
}  // namespace platform

namespace Game {

// A box in a prop's local space.
struct PropBox {
    platform::Vector3 center;
    platform::Vector3 size;
};

// Cuts a box into pieces that tile it exactly: `cuts` pieces along each axis at
// jittered planes (seeded), so their union is the box and no two overlap.
std::vector<PropBox> ShatterBox(const PropBox& box, int cutsX, int cutsY, int cutsZ, unsigned seed);

class Breakable : public platform::Behaviour {
public:
    float _impulseToBreak = 10.0f;  // N·s
    platform::Ref<platform::GameObject> _brokenObject;
    platform::Ref<platform::GameObject> _intactObject;
    platform::Ref<platform::AudioSource> _audioSource;
    bool _hasNoDelayOfColliderDisable = false;
    int _moneyForBreak = 0;
    bool _addImpulseToShards = false;
    float _impulseMultiplier = 1.2f;
    float _impulseRadius = 5.0f;
    platform::AnimationCurve _impulseCurve = platform::AnimationCurve::Linear(0, 1, 1, 0);
    // No shard is pushed faster than this (m/s): the hit's whole impulse on a
    // light piece would otherwise send it off at hundreds of m/s.
    float _maxShardSpeedChange = 18.0f;
    // The breaking sound is at full volume from this many times the threshold.
    float _fullVolumeHits = 4.0f;

    void Awake() override;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionStay(const platform::Collision& collision) override;
    // The strongest hit of the last step breaks the prop.
    void FixedUpdate() override;
    // Breaks it now (the hit's impulse and point; whether the player's car did it).
    void Break(platform::Vector3 impulse, platform::Vector3 point, bool byPlayer);

    bool IsBroken() const { return broken_; }
    bool BrokenByPlayer() const { return brokenByPlayer_; }
    int CoinsReleased() const { return coinsReleased_; }

    // Props broken in the loaded scenes (by anyone).
    static int BrokenCount();
    // The breaking sound's volume for a hit: 0.35 just past the threshold, up
    // to 1 at `fullHits` times it.
    static float BreakVolume(float impulse, float threshold, float fullHits);

private:
    platform::Routine BreakRoutine(platform::Vector3 impulse, platform::Vector3 point);
    void SpawnCoins(platform::Vector3 hitPoint);
    void PushShards(platform::Vector3 impulse, platform::Vector3 point);
    void SetCollidersEnabled(bool enabled);

    std::vector<platform::Ref<platform::Collider>> colliders_;
    platform::Ref<platform::Rigidbody> _rigidbody;
    bool broken_ = false;
    bool brokenByPlayer_ = false;
    int coinsReleased_ = 0;
    int pendingRank_ = 0;  // 0 none, 1 the ground, 2 a body, 3 the player's car
    platform::Vector3 pendingImpulse_, pendingPoint_;
};

// An obstacle of bodies and motorised hinges: masses, motor forces and motor
// speeds are scaled by the remote "obstacle_mass_multiplier" when it starts.
class Obstacle : public platform::Behaviour {
public:
    void Start() override;
    // Scales the hierarchy under `root` by m (m of 1 changes nothing).
    static void Apply(platform::GameObject& root, float m);
};

// The look and the pieces of a breakable prop, built at level load.
struct BreakableDesign {
    const char* name = "Crate";
    std::vector<PropBox> boxes;        // the intact model, local to the prop
    platform::Vector3 cuts{2, 2, 2};   // pieces per box along x, y, z
    float mass = 20.0f;                // kg, the intact prop; pieces share it by volume
    float impulseToBreak = 10.0f;
    int coins = 0;
    platform::Color color{0.7f, 0.5f, 0.3f, 1};
    const char* breakSound = "BreakWood";  // a clip of content/sound/effects.json, by material
};

// Builds a breakable prop standing at `at` (its local origin on the ground),
// facing `yawDegrees`; its pieces are made now, hidden, so a break creates nothing.
Breakable& BuildBreakable(const BreakableDesign& design, platform::Vector3 at, float yawDegrees,
                          platform::Transform* parent, unsigned seed);

// The three props of the tracks.
BreakableDesign CrateDesign(float size = 1.2f);
BreakableDesign FenceDesign(float width = 6.0f);
BreakableDesign SignDesign();

}  // namespace Game
