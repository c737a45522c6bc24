#pragma once
// CPU effects drawn as camera-facing geometry: particle systems, trails,
// lines and 3D text.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"

namespace platform {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Point, Sphere, Cone };

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float startSize = 1.0f;
    float size = 1.0f;
    float lifetime = 1.0f;
    float remaining = 1.0f;
    Color startColor = Color::white;
    Color color = Color::white;
};

class ParticleSystem : public Renderer {
public:
    struct EmitParams {
        std::optional<Vector3> position;  // simulation space
        std::optional<Vector3> velocity;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color> startColor;
    };

    ParticleSystem();

    // Main module.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
    float startSpeedVariation = 0.0f;  // 0..1 of the value, random either way
    float startSizeVariation = 0.0f;
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 downwards
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Shape (local +Z is the cone's axis).
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    // Over lifetime: evaluated at age / lifetime in [0, 1].
    std::optional<AnimationCurve> sizeOverLifetime;
    std::optional<std::pair<Color, Color>> colorOverLifetime;  // multiplies the start colour

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    void Simulate(float seconds);

    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && !stopped_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    void SetRandomSeed(std::uint32_t seed) { random_.InitState(seed); }

    void Awake() override;
    void Update() override;
    void CollectDraws(const Camera& camera, DrawList& out) override;
    Bounds WorldBounds() const override { return bounds_; }
    bool HasGeometry() const override { return !particles_.empty(); }

private:
    void Step(float dt);
    void SpawnOne(const EmitParams* params);
    Matrix4x4 SimToWorld() const;
    std::vector<Particle> particles_;
    RandomGenerator random_;
    bool playing_ = false, paused_ = false, stopped_ = false;
    float cycleTime_ = 0.0f, emitAccumulator_ = 0.0f;
    std::size_t nextBurst_ = 0;
    Bounds bounds_;
    std::shared_ptr<Mesh> mesh_;
};

// A ribbon behind a moving object. Points are kept in world space, so they
// stay where they were drawn when the object is re-parented.
// How a trail's ribbon is turned: to the camera, or flat across the
// object's up axis (marks on the ground).
enum class TrailAlignment { View, TransformUp };

class TrailRenderer : public Renderer {
public:
    TrailRenderer();

    TrailAlignment alignment = TrailAlignment::View;
    float time = 5.0f;  // seconds a point lives
    float startWidth = 1.0f, endWidth = 0.0f;
    Color startColor = Color::white, endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear();
    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const;

    void Awake() override;
    void LateUpdate() override;
    void CollectDraws(const Camera& camera, DrawList& out) override;
    Bounds WorldBounds() const override;
    bool HasGeometry() const override { return points_.size() >= 2; }

private:
    struct Point {
        Vector3 position;
        double time;
    };
    std::deque<Point> points_;  // oldest first; old points leave from the front every frame
    std::shared_ptr<Mesh> mesh_;
};

class LineRenderer : public Renderer {
public:
    LineRenderer();

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white, endColor = Color::white;

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n);
    // Out-of-range indices are refused with an error.
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> p) { positions_ = std::move(p); }

    void Awake() override;
    void CollectDraws(const Camera& camera, DrawList& out) override;
    Bounds WorldBounds() const override;
    bool HasGeometry() const override { return positions_.size() >= 2; }

private:
    std::vector<Vector3> WorldPoints() const;
    std::vector<Vector3> positions_;
    std::shared_ptr<Mesh> mesh_;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Text in the world, facing the object's -Z (read from in front of it).
class TextMesh : public Renderer {
public:
    TextMesh();

    const std::string& Text() const { return text_; }
    void SetText(std::string t);
    Color color = Color::white;
    float characterSize = 1.0f;  // metres per line, roughly
    TextAnchor anchor = TextAnchor::MiddleCenter;

    void Awake() override;
    void CollectDraws(const Camera& camera, DrawList& out) override;
    const Bounds* LocalBounds() const override;

private:
    void Rebuild() const;
    std::string text_;
    mutable std::shared_ptr<Mesh> mesh_;
    mutable bool dirty_ = true;
    mutable float builtSize_ = 0;
    mutable TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
    mutable Color builtColor_;
};

// A soft round sprite, white with alpha, for particles.
std::shared_ptr<Texture> DefaultParticleTexture();

}  // namespace platform
