#include "platform/render/Effects.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic pop

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SegmentGlyphs.h"
#include "platform/scene/GameObject.h"

namespace platform {

std::shared_ptr<Texture> DefaultParticleTexture() {
    // The lambda runs once, on the first call, and later callers share the same texture.
    static std::shared_ptr<Texture> tex = [] {
        const int n = 64;
        std::vector<std::uint8_t> a(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float v = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Squaring the falloff gives a soft edge: halfway out v is 0.5, so alpha is 0.25 *
                // 255, rounded to 64. The corners lie further than 1 from the centre and clamp to
                // 0.
                a[y * n + x] = static_cast<std::uint8_t>(std::lround(v * v * 255.0f));
            }
        auto t = Texture::CreateAlpha(n, n, a, "Default-Particle");
        t->filter = TextureFilter::Bilinear;
        return t;
    }();
    return tex;
}

namespace {
std::shared_ptr<Material> DefaultEffectMaterial(ShaderKind kind, const char* name, bool textured) {
    auto m = Material::Create(kind, Color::white, name);
    if (textured) m->mainTexture = DefaultParticleTexture();
    return m;
}

// A camera-facing strip through the points. Built every frame, so each
// colour converts once and the normals face the camera instead of being
// recomputed from the triangles.
// With `flatUp` the ribbon lies across that axis instead of turning to the
// camera (a mark on the ground).
void BuildRibbon(const std::vector<Vector3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors,
                 const Camera& cam, Mesh& mesh, const Vector3* flatUp = nullptr) {
    const std::size_t n = pts.size();
    std::vector<Vector3> v, normals;
    std::vector<Vector2> uv;
    std::vector<Color32> c;
    std::vector<std::uint32_t> idx;
    v.reserve(n * 2);
    normals.reserve(n * 2);
    uv.reserve(n * 2);
    c.reserve(n * 2);
    idx.reserve(n > 0 ? (n - 1) * 6 : 0);
    const Vector3 camPos = cam.GetTransform().Position();
    const Vector3 camBack = -cam.GetTransform().Forward();
    float length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        Vector3 toCam = cam.orthographic ? camBack : camPos - pts[i];
        Vector3 side = Vector3::Cross(tangent, flatUp ? *flatUp : toCam);
        side = side.Magnitude() > 1e-9f ? side.Normalized() : Vector3::right;
        const Vector3 facing = flatUp ? *flatUp : toCam.Magnitude() > 1e-9f ? toCam.Normalized() : camBack;
        if (i > 0) length += (pts[i] - pts[i - 1]).Magnitude();
        const float half = widths[i] * 0.5f;
        v.push_back(pts[i] - side * half);
        v.push_back(pts[i] + side * half);
        normals.push_back(facing);
        normals.push_back(facing);
        uv.push_back({length, 0});
        uv.push_back({length, 1});
        const Color32 colour = colors[i];
        c.push_back(colour);
        c.push_back(colour);
        if (i > 0) {
            std::uint32_t a = static_cast<std::uint32_t>(i * 2 - 2);
            idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    const float inv = length > 0 ? 1.0f / length : 0.0f;
    for (auto& t : uv) t.x *= inv;
    mesh.SetVertices(std::move(v));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetColors(std::move(c));
    mesh.SetTriangles(std::move(idx));
    mesh.RecalculateBounds();
}

Bounds BoundsOf(const std::vector<Vector3>& pts, float pad) {
    if (pts.empty()) return Bounds();
    Vector3 lo = pts[0], hi = pts[0];
    for (auto& p : pts) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo - Vector3::one * pad, hi + Vector3::one * pad);
    return b;
}

// Queues a mesh whose vertices are already in world space. The item is given pointers to the mesh,
// material, property block and renderer, so all of them must stay alive until the list has been
// drawn.
void AddTransient(Renderer& r, Mesh& mesh, DrawList& out, const Camera& cam, const Material* mat) {
    DrawItem d;
    d.mesh = &mesh;
    d.material = mat;
    d.block = r.PropertyBlock().IsEmpty() ? nullptr : &r.PropertyBlock();
    d.model = Matrix4x4::identity;
    d.viewDepth = Vector3::Dot(mesh.GetBounds().center - cam.GetTransform().Position(), cam.GetTransform().Forward());
    d.castShadows = false;
    d.receiveShadows = false;
    d.renderer = &r;
    out.items.push_back(d);
}
}  // namespace

// ---------------------------------------------------------------- particles

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>("Particles")) {
    castShadows = false;
    receiveShadows = false;
}

void ParticleSystem::Awake() {
    Renderer::Awake();
    if (SharedMaterials().empty()) SetSharedMaterial(DefaultEffectMaterial(ShaderKind::Additive, "Default-Particle", true));
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    // Resuming from a pause keeps the cycle position; a first start, or one after Stop, goes back
    // to zero. Particles still alive are kept either way.
    if (!playing_ || stopped_) {
        cycleTime_ = 0;
        nextBurst_ = 0;
        emitAccumulator_ = 0;
    }
    playing_ = true;
    paused_ = false;
    stopped_ = false;
    if (withChildren)
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Play(false);
}

// Ends emission but leaves playing_ set so that live particles can finish; Step clears it once the
// list is empty.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    stopped_ = true;
    if (clear) particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Stop(false, clear);
}

void ParticleSystem::Pause(bool withChildren) {
    paused_ = true;
    if (withChildren)
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Pause(false);
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Clear(false);
}

// Takes stored particle positions to world space. In World mode they are stored there already, so
// moving the object leaves them behind.
Matrix4x4 ParticleSystem::SimToWorld() const {
    return simulationSpace == ParticleSimulationSpace::World ? Matrix4x4::identity : LocalToWorldMatrix(GetTransform());
}

// Adds one particle from the shape and start settings, with the fields set in p taking precedence.
// At maxParticles the request is dropped rather than replacing an older particle, and a negative
// limit counts as zero.
void ParticleSystem::SpawnOne(const EmitParams* p) {
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle q;
    Vector3 dir = Vector3::forward, origin = Vector3::zero;
    switch (shape) {
        case ParticleShape::Point: dir = random_.InsideUnitSphere().Normalized(); break;
        case ParticleShape::Sphere:
            dir = random_.InsideUnitSphere();
            // The sample's length places the particle inside the radius, so origin must be taken
            // before dir becomes a unit vector.
            origin = dir * shapeRadius;
            dir = dir.Magnitude() > 1e-6f ? dir.Normalized() : Vector3::up;
            break;
        case ParticleShape::Cone: {
            // The square root favours wider angles, where there is more area to fill, so particles
            // do not bunch around the axis. With shapeAngle 30, a sample of 0.25 gives 15 degrees.
            float a = std::clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad * std::sqrt(random_.Value01());
            float t = random_.Value01() * 2 * Mathf::PI;
            dir = Vector3{std::sin(a) * std::cos(t), std::sin(a) * std::sin(t), std::cos(a)};
            float r = shapeRadius * std::sqrt(random_.Value01());
            // The same t sets both position and heading, so particles start on the side they lean
            // towards and spread outwards.
            origin = Vector3{std::cos(t) * r, std::sin(t) * r, 0};
            break;
        }
    }
    float speed = startSpeed * (1 + startSpeedVariation * random_.Range(-1.0f, 1.0f));
    Vector3 vel = dir * speed;
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = GetTransform();
        origin = t.TransformPoint(origin);
        vel = t.TransformDirection(vel);
    }
    // Values from p are used as given, so position and velocity must already be in simulation
    // space.
    q.position = p && p->position ? *p->position : origin;
    q.velocity = p && p->velocity ? *p->velocity : vel;
    q.startSize = p && p->startSize ? *p->startSize : startSize * (1 + startSizeVariation * random_.Range(-1.0f, 1.0f));
    q.size = q.startSize;
    // Step divides by lifetime, so it must stay above zero.
    q.lifetime = std::max(1e-3f, p && p->startLifetime ? *p->startLifetime : startLifetime);
    q.remaining = q.lifetime;
    q.startColor = p && p->startColor ? *p->startColor : startColor;
    q.color = q.startColor;
    particles_.push_back(q);
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }
void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) SpawnOne(&params);
}

// Advances emission, then moves and ages the particles, including those spawned in this call, and
// last removes the expired ones. Zero, negative and NaN steps are ignored; NaN needs its own test
// because dt <= 0 is false for it.
void ParticleSystem::Step(float dt) {
    if (dt <= 0 || !(dt == dt)) return;
    if (playing_ && !stopped_) {
        const float prev = cycleTime_;
        cycleTime_ += dt;
        // nextBurst_ marks how far the list has been handled, and the loop stops at the first
        // burst still ahead, so bursts must be in ascending time order.
        for (; nextBurst_ < bursts.size(); ++nextBurst_) {
            if (bursts[nextBurst_].time > cycleTime_) break;
            if (bursts[nextBurst_].time >= prev || prev == 0) Emit(bursts[nextBurst_].count);
        }
        emitAccumulator_ += std::max(0.0f, rateOverTime) * dt;
        // The fraction carries over so that low rates still emit: 10 per second with dt 0.25
        // yields 2 and keeps 0.5, and the next such step yields 3.
        int n = static_cast<int>(std::floor(emitAccumulator_));
        emitAccumulator_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) SpawnOne(nullptr);
        if (duration > 0 && cycleTime_ >= duration) {
            if (loop) {
                cycleTime_ = std::fmod(cycleTime_, duration);
                nextBurst_ = 0;
            } else {
                stopped_ = true;
            }
        }
    }
    Vector3 g{0, -9.81f * gravityModifier, 0};
    // Velocities are stored in local space here, so gravity is turned into that space to keep
    // pulling down in the world when the object is rotated.
    if (simulationSpace == ParticleSimulationSpace::Local) g = GetTransform().InverseTransformDirection(g);
    for (Particle& q : particles_) {
        q.remaining -= dt;
        q.velocity += g * dt;
        q.position += q.velocity * dt;
        // Runs from 0 at birth to 1 at death: 0.5 seconds left of 2 gives 0.75.
        float age = 1.0f - std::clamp(q.remaining / q.lifetime, 0.0f, 1.0f);
        q.size = q.startSize * (sizeOverLifetime ? sizeOverLifetime->Evaluate(age) : 1.0f);
        q.color = colorOverLifetime ? q.startColor * Color::Lerp(colorOverLifetime->first, colorOverLifetime->second, age)
                                    : q.startColor;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& q) { return q.remaining <= 0; }),
                     particles_.end());
    if (stopped_ && particles_.empty()) playing_ = false;
}

// Calls Step directly, so it advances a paused system too. 0.05 seconds runs as one step of 1/30
// and one of 1/60.
void ParticleSystem::Simulate(float seconds) {
    // Fixed sub-steps keep the result independent of how the time is split.
    while (seconds > 1e-6f) {
        float dt = std::min(seconds, 1.0f / 30.0f);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Update() {
    if (!paused_) Step(Time::DeltaTime());
    std::vector<Vector3> pts;
    float pad = 0;
    Matrix4x4 m = SimToWorld();
    for (const Particle& q : particles_) {
        pts.push_back(m.MultiplyPoint3x4(q.position));
        pad = std::max(pad, q.size);
    }
    bounds_ = BoundsOf(pts, pad * 0.5f);
}

void ParticleSystem::CollectDraws(const Camera& cam, DrawList& out) {
    if (particles_.empty()) return;
    // The quads are spanned by the camera's own axes, so they stay flat to the screen however the
    // object is turned.
    const Vector3 right = cam.GetTransform().Right(), up = cam.GetTransform().Up();
    Matrix4x4 m = SimToWorld();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color32> c;
    std::vector<std::uint32_t> idx;
    v.reserve(particles_.size() * 4);
    // Far ones first so blended particles layer correctly.
    std::vector<std::pair<float, std::size_t>> order;
    const Vector3 camPos = cam.GetTransform().Position();
    for (std::size_t i = 0; i < particles_.size(); ++i)
        order.push_back({(m.MultiplyPoint3x4(particles_[i].position) - camPos).SqrMagnitude(), i});
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, i] : order) {
        const Particle& q = particles_[i];
        Vector3 p = m.MultiplyPoint3x4(q.position);
        float h = q.size * 0.5f;
        std::uint32_t base = static_cast<std::uint32_t>(v.size());
        v.push_back(p - right * h - up * h);
        v.push_back(p - right * h + up * h);
        v.push_back(p + right * h + up * h);
        v.push_back(p + right * h - up * h);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        Color32 cc(q.color);
        c.insert(c.end(), {cc, cc, cc, cc});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->SetVertices(std::move(v));
    mesh_->SetUV(std::move(uv));
    mesh_->SetColors(std::move(c));
    mesh_->SetTriangles(std::move(idx));
    mesh_->RecalculateBounds();
    const Material* mat = SharedMaterial().get();
    if (mat) AddTransient(*this, *mesh_, out, cam, mat);
}

// ---------------------------------------------------------------- trails

TrailRenderer::TrailRenderer() : mesh_(std::make_shared<Mesh>("Trail")) {
    castShadows = false;
    receiveShadows = false;
}

void TrailRenderer::Awake() {
    Renderer::Awake();
    if (SharedMaterials().empty()) SetSharedMaterial(DefaultEffectMaterial(ShaderKind::UnlitTransparent, "Default-Trail", false));
}

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int i) const {
    if (i < 0 || i >= static_cast<int>(points_.size())) return Vector3::zero;
    return points_[i].position;
}

// Points are appended in time order, so the oldest is at the front and trimming can stop at the
// first one young enough. Trimming comes before the emitting test so that a trail keeps shrinking
// after emission is switched off.
void TrailRenderer::LateUpdate() {
    const double now = Time::GameTime();
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    if (!emitting) return;
    const Vector3 p = GetTransform().Position();
    if (points_.empty() || (p - points_.back().position).Magnitude() >= minVertexDistance) points_.push_back({p, now});
}

Bounds TrailRenderer::WorldBounds() const {
    if (points_.empty()) return Bounds();
    Vector3 lo = points_.front().position, hi = lo;
    for (const auto& q : points_) {
        lo = Vector3::Min(lo, q.position);
        hi = Vector3::Max(hi, q.position);
    }
    const Vector3 pad = Vector3::one * (std::max(startWidth, endWidth) * 0.5f);
    Bounds b;
    b.SetMinMax(lo - pad, hi + pad);
    return b;
}

void TrailRenderer::CollectDraws(const Camera& cam, DrawList& out) {
    if (points_.size() < 2) return;
    const double now = Time::GameTime();
    std::vector<Vector3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    // Newest point at the head: t = 0 is the object, 1 the oldest end.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        float t = time > 0 ? std::clamp(static_cast<float>((now - it->time) / time), 0.0f, 1.0f) : 1.0f;
        pts.push_back(it->position);
        widths.push_back(Mathf::Lerp(startWidth, endWidth, t));
        colors.push_back(Color::Lerp(startColor, endColor, t));
    }
    Vector3 up = Vector3::up;
    if (alignment == TrailAlignment::TransformUp) {
        up = GetTransform().Up();
        up = up.Magnitude() > 1e-6f ? up.Normalized() : Vector3::up;
        // Seen from below the mark faces away: both sides are drawn as the front.
        if (Vector3::Dot(up, cam.GetTransform().Position() - points_.back().position) < 0.0f) up = -up;
    }
    BuildRibbon(pts, widths, colors, cam, *mesh_, alignment == TrailAlignment::TransformUp ? &up : nullptr);
    if (auto m = SharedMaterial()) AddTransient(*this, *mesh_, out, cam, m.get());
}

// ---------------------------------------------------------------- lines

LineRenderer::LineRenderer() : mesh_(std::make_shared<Mesh>("Line")) {
    castShadows = false;
    receiveShadows = false;
    positions_ = {Vector3::zero, Vector3::forward};
}

void LineRenderer::Awake() {
    Renderer::Awake();
    if (SharedMaterials().empty()) SetSharedMaterial(DefaultEffectMaterial(ShaderKind::UnlitTransparent, "Default-Line", false));
}

// Growing fills the new places with zero vectors and shrinking drops the tail; a negative count
// empties the list.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<std::size_t>(std::max(0, n)), Vector3::zero); }

void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i < 0 || i >= static_cast<int>(positions_.size())) {
        Log::Error(Format("LineRenderer '{0}': position {1} is outside 0..{2}", Name(), i, static_cast<int>(positions_.size()) - 1));
        return;
    }
    positions_[i] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= static_cast<int>(positions_.size())) return Vector3::zero;
    return positions_[i];
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> pts = positions_;
    if (!useWorldSpace)
        for (auto& p : pts) p = GetTransform().TransformPoint(p);
    // Repeating the first point closes the loop; with only two points that would just retrace the
    // segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::WorldBounds() const { return BoundsOf(WorldPoints(), std::max(startWidth, endWidth) * 0.5f); }

void LineRenderer::CollectDraws(const Camera& cam, DrawList& out) {
    std::vector<Vector3> pts = WorldPoints();
    if (pts.size() < 2) return;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Spread by index, not by length: five points get 0, 0.25, 0.5, 0.75 and 1 however far
        // apart they are. The early return on fewer than two points keeps the divisor above zero.
        float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        widths.push_back(Mathf::Lerp(startWidth, endWidth, t));
        colors.push_back(Color::Lerp(startColor, endColor, t));
    }
    BuildRibbon(pts, widths, colors, cam, *mesh_);
    if (auto m = SharedMaterial()) AddTransient(*this, *mesh_, out, cam, m.get());
}

// ---------------------------------------------------------------- text

TextMesh::TextMesh() : mesh_(std::make_shared<Mesh>("Text")) {
    castShadows = false;
    receiveShadows = false;
}

void TextMesh::Awake() {
    Renderer::Awake();
    if (SharedMaterials().empty()) SetSharedMaterial(DefaultEffectMaterial(ShaderKind::UnlitTransparent, "Default-Text", false));
}

void TextMesh::SetText(std::string t) {
    if (t != text_) dirty_ = true;
    text_ = std::move(t);
}

void TextMesh::Rebuild() const {
    if (!dirty_ && builtSize_ == characterSize && builtAnchor_ == anchor && builtColor_ == color) return;
    dirty_ = false;
    builtSize_ = characterSize;
    builtAnchor_ = anchor;
    builtColor_ = color;
    mesh_->Clear();
    if (text_.empty()) return;
    // Segment font quads in font units with y downwards.
    const SegmentText layout = LayoutSegmentText(text_);
    const float w = layout.width, h = layout.height;
    const int a = static_cast<int>(anchor);
    const float ox = (a % 3) * 0.5f * w, oy = (a / 3) * 0.5f * h;
    const float s = characterSize / 12.0f;  // a line is about 12 font units
    std::vector<Vector3> v;
    std::vector<Color32> c;
    std::vector<std::uint32_t> idx;
    v.reserve(layout.quads.size() * 4);
    Color32 cc(color);
    for (const SegmentQuad& q : layout.quads) {
        std::uint32_t base = static_cast<std::uint32_t>(v.size());
        const float corners[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
        for (const auto& f : corners) {
            v.push_back({(f[0] - ox) * s, -(f[1] - oy) * s, 0});
            c.push_back(cc);
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    std::vector<Vector3> n(v.size(), Vector3::back);
    mesh_->SetVertices(std::move(v));
    mesh_->SetNormals(std::move(n));
    mesh_->SetColors(std::move(c));
    mesh_->SetTriangles(std::move(idx));
    mesh_->RecalculateBounds();
}

const Bounds* TextMesh::LocalBounds() const {
    Rebuild();
    return mesh_->VertexCount() > 0 ? &mesh_->GetBounds() : nullptr;
}

void TextMesh::CollectDraws(const Camera& cam, DrawList& out) {
    Rebuild();
    if (mesh_->VertexCount() == 0) return;
    AddMeshDraws(*mesh_, LocalToWorldMatrix(GetTransform()), out, cam);
}

}  // namespace platform
