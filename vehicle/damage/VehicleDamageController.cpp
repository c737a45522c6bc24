/*
 * Contacts become damage records in a queue, and each record taken from it bends vertices, moves
 * parts and gathers part damage. The results go out in a separate finalize pass, so several
 * records share one mesh update, and collider shapes wait for the next FixedUpdate. Init must have
 * run first, because it builds the mesh and part lists that every later step walks. Verts holds
 * the working shape and InitialVerts the undamaged one, which both kinds of repair copy back. A
 * repair runs either in one call or as a routine spread over frames.
 */
#include "vehicle/damage/VehicleDamageController.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/SceneExtensions.h"
#include "vehicle/damage/DetachableObject.h"
#include "vehicle/damage/MoveableDO.h"
#include "vehicle/damage/RespawnPointSource.h"

namespace Velk {

using platform::Vector3;

namespace {

// Starts from the first vertex rather than from zero, so the origin is not pulled into the box: x
// values of 2 and 3 give 2 to 3, not 0 to 3. An empty list gives a default box.
platform::Bounds BoundsOf(const std::vector<Vector3>& v) {
    if (v.empty()) return {};
    Vector3 lo = v[0], hi = v[0];
    for (const Vector3& p : v) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    platform::Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

std::shared_ptr<const platform::CollisionMesh> CollisionMeshOf(const platform::Mesh& mesh) {
    auto c = std::make_shared<platform::CollisionMesh>();
    c->vertices = mesh.Vertices();
    for (std::uint32_t i : mesh.AllTriangles()) c->triangles.push_back(static_cast<int>(i));
    return c;
}

// Hands the working vertices to a mesh collider; assigning a mesh rebuilds
// the collision shape at once.
void ReassignCollider(DamageMeshData& m) {
    // Deforming moves vertices but never adds or reorders them, so the triangle list stays valid
    // and only the positions are replaced. A fresh mesh is built each time, which leaves the one
    // the collider held before untouched.
    if (!m.MeshCollider || !m.ColliderMesh) return;
    auto shape = std::make_shared<platform::CollisionMesh>();
    shape->vertices = m.Verts;
    shape->triangles = m.ColliderMesh->triangles;
    m.MeshCollider->SetSharedMesh(std::move(shape));
}

// The cube of half-extent radius / 2 around p overlaps the box (touching counts).
bool CubeOverlaps(const platform::Bounds& b, Vector3 p, float radius) {
    const float h = radius * 0.5f;
    const Vector3 lo = b.Min(), hi = b.Max();
    return p.x - h <= hi.x && p.x + h >= lo.x && p.y - h <= hi.y && p.y + h >= lo.y && p.z - h <= hi.z &&
           p.z + h >= lo.z;
}

}  // namespace

// Hands over the damage gathered since the last finalize in a single SetDamage call. The amount is
// cleared even if the part is gone, so nothing is carried into the next pass.
void DamageableObjectData::ApplyDamage() {
    if (Damage > 0.0f)
        if (DamageableObject* o = Object.Get()) o->SetDamage(Damage);
    Damage = 0.0f;
}

// The falloff is read at squared distance over squared radius, so the straight line from 1 to 0 is
// not linear in distance: halfway to the rim the input is 0.25 and the weight 0.75.
VehicleDamageController::VehicleDamageController()
    : DamageDistanceCurve(std::make_shared<platform::AnimationCurve>(platform::AnimationCurve::Linear(0, 1, 1, 0))) {
    DamageDataBuffer.reserve(100);
}

// Both keys have negative slopes, so the curve first dips below 0 and comes down to 1 from above.
// In a smooth repair the dents deepen slightly, then overshoot the undamaged shape before
// settling.
std::shared_ptr<platform::AnimationCurve> VehicleDamageController::DefaultSmoothRestoreCurve() {
    using platform::Keyframe;
    using platform::WeightedMode;
    Keyframe a(0.0f, 0.0f, -0.8f, -0.8f, 0.0f, 0.8f);
    a.weightedMode = WeightedMode::Both;
    Keyframe b(1.0f, 1.0f, -1.4f, -1.4f, 0.7f, -0.1f);
    b.weightedMode = WeightedMode::Both;
    return std::make_shared<platform::AnimationCurve>(platform::AnimationCurve{a, b});
}

// Looks the body up once and remembers even a failed search, so a Rigidbody added after the first
// call is not found. VehicleController() works the same way.
platform::Rigidbody* VehicleDamageController::RB() const {
    if (!rbLooked_) {
        rb_ = GetComponent<platform::Rigidbody>();
        rbLooked_ = true;
    }
    return rb_.Get();
}

Velk::VehicleController* VehicleDamageController::VehicleController() const {
    if (!vehicleLooked_) {
        vehicle_ = GetComponent<Velk::VehicleController>();
        vehicleLooked_ = true;
    }
    return vehicle_.Get();
}

Vector3 VehicleDamageController::CenterPoint() const { return TR().TransformPoint(LocalCenterPoint); }

void VehicleDamageController::Awake() {}

// Parts initialise themselves in their Awake, so by Start they are ready.
void VehicleDamageController::Start() { Init(); }

bool VehicleDamageController::Ignored(const platform::Transform& t) const {
    for (const auto& ignored : IgnoreFindInChildsMeshesAndColliders)
        if (ignored && TransformExtensions::CheckParent(t, *ignored)) return true;
    return false;
}

// Runs once; later calls return at once, so calling it before Start is harmless. ScanMeshes must
// come before ScanColliders, which skips colliders that a visible mesh has already claimed, and
// the centre and noise need both scans done.
void VehicleDamageController::Init() {
    if (IsInited) return;
    auto* rb = RB();
    InitialMass = rb ? rb->Mass() : 0.0f;
    ScanMeshes();
    ScanColliders();

    DetachableObjects.clear();
    for (auto* d : GetComponentsInChildren<DetachableObject>(false)) DetachableObjects.emplace_back(d);
    MoveObjects.clear();
    for (auto* m : GetComponentsInChildren<MoveableDO>(true)) MoveObjects.emplace_back(m);
    DamageableObjects.clear();
    // A part can stand in this list and in MoveObjects as well, since MoveableDO derives from
    // DamageableObject. One hit may then both damage and move it, and a repair may call its
    // RestoreObject twice.
    for (auto* o : GetComponentsInChildren<DamageableObject>(false)) DamageableObjects.push_back({o, 0.0f});

    ComputeLocalCenterPoint();
    // The first hit on an undamaged panel finds its noise ready.
    if (UseNoise) {
        // Recorded before sampling; otherwise the first DeformMesh would see a different size and
        // throw these samples away.
        noiseSizeSampled_ = NoiseSize;
        for (auto& m : DamageableMeshes)
            for (std::size_t i = 0; i < m.Verts.size(); ++i) NoiseAt(m, i);
    }
    IsInited = true;
}

void VehicleDamageController::ScanMeshes() {
    DamageableMeshes.clear();
    for (auto* filter : GetComponentsInChildren<platform::MeshFilter>(false)) {
        if (!filter->SharedMesh()) continue;
        bool ignored = Ignored(filter->GetTransform());
        for (const auto& m : IgnoreDeformMeshes)
            if (m.Get() == filter) ignored = true;
        if (ignored) continue;
        DamageMeshData record;
        record.Transform = &filter->GetTransform();
        record.Mesh = filter->GetMesh();
        // The collider on the same object gets a shape built from the visible mesh, so one Verts
        // array serves both and its indexes fit the collider's triangles. A collider on the ignore
        // list keeps its own shape, and the record then deforms only what is seen.
        if (auto* collider = filter->GetComponent<platform::MeshCollider>()) {
            bool skip = false;
            for (const auto& c : IgnoreDeformColliders)
                if (c.Get() == collider) skip = true;
            if (!skip) {
                record.ColliderMesh = CollisionMeshOf(*record.Mesh);
                collider->SetSharedMesh(record.ColliderMesh);
                record.MeshCollider = collider;
            }
        }
        record.InitialVerts = record.Mesh->Vertices();
        record.Verts = record.Mesh->Vertices();
        DamageableMeshes.push_back(std::move(record));
    }
    if (DamageableMeshes.empty())
        platform::Log::Error("DeformMeshes not found (Maybe the 'Read/Write Enabled' checkbox is disabled)");
}

// Adds colliders that have no visible mesh in the list. Their records leave Mesh null, and that is
// how PushVertices, the centre computation and the smooth repair tell the two kinds apart.
void VehicleDamageController::ScanColliders() {
    for (auto* collider : GetComponentsInChildren<platform::MeshCollider>(false)) {
        const auto& shared = collider->SharedMesh();
        if (!shared || shared->Empty()) continue;
        bool skip = Ignored(collider->GetTransform());
        for (const auto& c : IgnoreDeformColliders)
            if (c.Get() == collider) skip = true;
        for (const auto& m : DamageableMeshes)
            if (m.MeshCollider.Get() == collider) skip = true;
        if (skip) continue;
        DamageMeshData record;
        record.Transform = &collider->GetTransform();
        record.MeshCollider = collider;
        // A private copy, so the centre and the triangles come from data this record owns rather
        // than from a shape other objects may share.
        record.ColliderMesh = std::make_shared<platform::CollisionMesh>(*shared);
        record.InitialVerts = record.ColliderMesh->vertices;
        record.Verts = shared->vertices;
        record.ColliderBounds = BoundsOf(record.Verts);
        DamageableMeshes.push_back(std::move(record));
    }
}

void VehicleDamageController::ComputeLocalCenterPoint() {
    // The mean is taken over vertices, not over parts, so a mesh with 1000 vertices weighs ten
    // times one with 100. The sums are doubles because a long float sum would lose the small
    // terms.
    double x = 0, y = 0, z = 0;
    std::size_t n = 0;
    for (const auto& m : DamageableMeshes) {
        if (!m.Transform) continue;
        const Vector3 offset = m.Transform->LocalPosition();
        const auto& verts = m.Mesh ? m.Mesh->Vertices() : m.ColliderMesh->vertices;
        for (const Vector3& v : verts) {
            x += v.x + offset.x;
            y += v.y + offset.y;
            z += v.z + offset.z;
        }
        n += verts.size();
    }
    // Without any deformable vertex the vehicle's own origin stands in.
    LocalCenterPoint = n ? Vector3{static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)}
                         : Vector3::zero;
}

void VehicleDamageController::FixedUpdate() {
    // Shapes rebuild here, before the step, rather than inside the contact
    // callback that dented them: the bodies' compounds are rebuilt while no
    // query or step holds on to the old ones.
    const auto started = std::chrono::steady_clock::now();
    bool rebuilt = false;
    for (auto& m : DamageableMeshes)
        if (m.ColliderDirty) {
            m.ColliderDirty = false;
            if (m.Transform) ReassignCollider(m);
            rebuilt = true;
        }
    if (rebuilt) DeformSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Runs after the rebuild above, so a dent made here is visible now but reaches its collider in
    // the next FixedUpdate.
    ProcessDamageQueue();
}

// Each record goes to two places: the queue, which is drained as damage is applied, and the
// buffer, which PopDamageData hands out. Only the buffer is bounded here; the queue's limit is
// checked in OnCollision.
void VehicleDamageController::Enqueue(const DamageData& d) {
    DamageQueue.push_back(d);
    if (DamageDataBuffer.size() >= kDamageDataBufferLimit) DamageDataBuffer.erase(DamageDataBuffer.begin());
    DamageDataBuffer.push_back(d);
}

// Turns one collision into at most MaxContactPoints records. The queue limit is tested before any
// are added, so the queue can end up a few records above it. Vehicles that are not local get no
// records from contacts, though SetDamageArray still works on them.
void VehicleDamageController::OnCollision(const platform::Collision& collision, bool fromStayCollistion) {
    if (static_cast<int>(DamageQueue.size()) > MaxDamageQueueCount) return;
    auto* vehicle = VehicleController();
    if (vehicle && !vehicle->IsLocalVehicle) return;

    const int n = std::min(collision.ContactCount(), MaxContactPoints);
    // Dividing by 1000 brings the impulse near the range of speeds so the two can be compared: an
    // impulse of 20000 counts as 20, and one of 50000 is cut to the default limit of 35.
    const float imp = MathExtentions::Clamp(collision.impulse.Magnitude() * 0.001f, 0.0f, MaxImpulseMagnitude);
    const float vel = collision.relativeVelocity.Magnitude();

    // Light bodies dent less. With a vehicle of 1500 and an object of 15 the ratio is 0.01 and the
    // factor 0.1; above a ratio of 0.1 the factor stays 1. Kinematic bodies and contacts without a
    // body also keep 1.
    float massFactor = 1.0f;
    auto* own = RB();
    if (auto* other = collision.GetRigidbody(); other && !other->IsKinematic()) {
        const float ownMass = own ? own->Mass() : 0.0f;
        const float r = ownMass > 0.0f ? MathExtentions::Clamp(other->Mass() / ownMass, 0.0f, 1.0f) : 1.0f;
        if (r <= 0.1f) massFactor = std::sqrt(r);
    }

    // A first touch is judged by speed alone, while a lasting contact may also qualify by impulse,
    // so a slow but heavy press still does damage. The negated test also rejects NaN, and n must
    // be positive for the division by n below.
    const float strength = std::max(vel, fromStayCollistion ? imp : 0.0f) * DamageFactor;
    if (!(strength > 1.0f) || n <= 0) return;

    Vector3 f0, n0;
    // When pressing outweighs sliding, the impulse stands in for the speed as the force, at the
    // same scale and limit as imp. Its own direction serves as the normal, so DoSetDamage sees a
    // square hit.
    if (fromStayCollistion && imp > vel) {
        f0 = collision.impulse * 0.001f;
        if (f0.Magnitude() > MaxImpulseMagnitude) f0 = f0.Normalized() * MaxImpulseMagnitude;
        const float len = collision.impulse.Magnitude();
        n0 = len > 1e-5f ? collision.impulse / len : Vector3::zero;
    }

    const Vector3 centre = CenterPoint();
    for (int i = 0; i < n; ++i) {
        const platform::ContactPoint& c = collision.contacts[static_cast<std::size_t>(i)];
        DamageData d;
        if (!fromStayCollistion) {
            d.DamageForce = collision.relativeVelocity;
            d.SurfaceNormal = c.normal;
        } else {
            Vector3 f = vel > imp ? collision.relativeVelocity : f0;
            Vector3 nn = vel > imp ? c.normal : n0;
            // A lasting contact's force may point out of the vehicle. Force and normal are flipped
            // together, which turns the push inwards and leaves the dot product between them
            // unchanged.
            if (Vector3::Dot(c.point - centre, f) > 0.0f) {
                f = -f;
                nn = -nn;
            }
            d.DamageForce = f;
            d.SurfaceNormal = nn;
        }
        d.DamagePoint = c.point;
        d.MassFactor = massFactor;
        // Shares part damage among the contacts, so three contacts carry a third each. Dents and
        // the damage total do not use it in this controller.
        d.DamageMultiplier = 1.0f / static_cast<float>(n);
        Enqueue(d);
        if (EnableLogAndGizmo) {
            CurrentGizmoIndex = MathExtentions::Repeat(CurrentGizmoIndex + 1, 0, 19);
            GizmosData[CurrentGizmoIndex] = {c.point, c.normal, d.DamageForce};
        }
    }
    if (EnableLogAndGizmo) {
        if (fromStayCollistion && vel <= imp)
            platform::Log::Info(platform::Format("impuls {0}", imp));
        else
            platform::Log::Info(platform::Format("relativeVelocity {0}", vel));
    }
    // A first touch is applied inside the callback, while lasting contacts wait for the next
    // FixedUpdate. The queue is first in, first out, so older waiting records are taken before the
    // new ones.
    if (!fromStayCollistion) ProcessDamageQueue();
}

void VehicleDamageController::ProcessDamageQueue() {
    if (DamageQueue.empty() && !NeedFinalizeInThisFrame) return;
    const auto started = std::chrono::steady_clock::now();
    int taken = 0;
    // At most MaxContactPoints records are applied per call, which spreads a long queue over
    // several steps: ten records at the default of 3 take four calls. Each is copied and removed
    // before it is applied, so a damage listener that calls back in cannot take it twice.
    while (!DamageQueue.empty() && taken < MaxContactPoints) {
        DamageData d = DamageQueue.front();
        DamageQueue.pop_front();
        DoSetDamage(d);
        ++taken;
    }
    if (NeedFinalizeInThisFrame) {
        FinalizeDamage();
        NeedFinalizeInThisFrame = false;
    }
    DeformSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Must stay in step with the strength computed in DoSetDamage. A force of 60 is cut to 50, and a
// mass factor of 0.1 then gives 5.
float VehicleDamageController::HitStrength(const DamageData& d) const {
    const float f = std::min(d.DamageForce.Magnitude(), MaxCollisionMagnitude);
    return f * DamageFactor * d.MassFactor;
}

// Applies one record to everything within its radius. Vertices and parts change at once, but mesh
// updates and part damage wait for FinalizeDamage, so the health tests below see the values from
// before this hit's gathered damage.
void VehicleDamageController::DoSetDamage(const DamageData& d) {
    Vector3 force = d.DamageForce;
    float f = force.Magnitude();
    if (f > MaxCollisionMagnitude) {
        force = force * (MaxCollisionMagnitude / f);
        f = MaxCollisionMagnitude;
    }
    const Vector3 u = f > 1e-5f ? force / f : Vector3::zero;
    const Vector3 toCentre = CenterPoint() - d.DamagePoint;
    const float dist = toCentre.Magnitude();
    const Vector3 c = dist > 1e-5f ? toCentre / dist : Vector3::zero;

    const float k = MathExtentions::Clamp(Vector3::Dot(u, d.SurfaceNormal), 0.0f, 1.0f) * (Vector3::Dot(u, c) + 1.0f) * 0.3f;
    if (!(k > 0.02f)) return;

    const float s = f * DamageFactor * d.MassFactor;
    // The reach grows with strength: by default a strength of 25 out of 50 reaches 1.5. A limit of
    // zero gives no reach, and then no distance test below can pass.
    const float radius = MaxCollisionMagnitude > 0.0f ? MaxDeformRadiusInMaxMag * s / MaxCollisionMagnitude : 0.0f;
    const float scale = DamageFactor * k * 0.01f;
    const float r2 = radius * radius;
    const platform::AnimationCurve& curve = *DamageDistanceCurve;

    // Meshes come before the moving parts, because MoveObject shifts transforms and would change
    // where the hit point falls in a mesh's own axes.
    for (auto& m : DamageableMeshes) DeformMesh(m, d, force, radius, scale);

    for (auto& entry : DamageableObjects) {
        DamageableObject* part = entry.Object.Get();
        if (!part || !(part->Health > 0.0f)) continue;
        const float q = (d.DamagePoint - part->GetTransform().TransformPoint(part->LocalCenterPoint())).SqrMagnitude();
        // The strict comparison also guards the division, since it can only hold when r2 is above
        // zero. The amount is only noted here; ApplyDamage delivers it.
        if (q < r2) entry.TrySetMaxDamage(s * k * curve.Evaluate(q / r2) * d.DamageMultiplier);
    }

    for (const auto& ref : MoveObjects) {
        MoveableDO* part = ref.Get();
        if (!part || !(part->Health > 0.0f)) continue;
        const platform::Transform& t = part->GetTransform();
        const float q = (d.DamagePoint - t.TransformPoint(part->LocalCenterPoint())).SqrMagnitude();
        // Uses the same shift as the mesh vertices apart from the noise, so a pushed part keeps up
        // with the dented panel around it.
        if (q < r2) part->MoveObject(t.InverseTransformDirection(force) * scale * curve.Evaluate(q / r2) * DeformMultiplier);
    }

    bool counts = true;
    for (const auto& ref : DetachableObjects) {
        DetachableObject* part = ref.Get();
        if (!part) continue;
        const Vector3 p = part->GetTransform().InverseTransformPoint(d.DamagePoint);
        // Every check point within reach passes on its own force, so one hit can call
        // SetDamageForce several times on a part.
        for (const Vector3& cp : part->DamageCheckPoints) {
            const float q = (cp - p).SqrMagnitude();
            if (!(q < r2)) continue;
            const float w = curve.Evaluate(q / r2);
            part->SetDamageForce(s * k * w);
            // A close hit on a part that is already off leaves the damage total alone. The state
            // is read after SetDamageForce, so a part that this very call detaches counts as off
            // too.
            if (part->IsDetached() && w > 0.5f) counts = false;
        }
    }

    ActionExtentions::SafeInvoke(OnDamageAction, d);
    NeedFinalizeInThisFrame = true;
    // The total grows by the raw strength, without the angle rating k, so a slanting hit that
    // passes the threshold adds as much as a square one of equal strength.
    if (counts) CurrentDamage += s;
}

void VehicleDamageController::DeformMesh(DamageMeshData& m, const DamageData& d, Vector3 force, float radius,
                                         float scale) {
    const platform::Transform* t = m.Transform.Get();
    if (!t) return;
    const Vector3 p = t->InverseTransformPoint(d.DamagePoint);
    if (!CubeOverlaps(m.LocalBounds(), p, radius)) return;
    // The shift at full weight, in the mesh's own axes. A force of 25 with k at 0.6 gives 25 *
    // 0.006 * 0.3 = 0.045 under the default settings.
    const Vector3 move = t->InverseTransformDirection(force) * scale * DeformMultiplier;
    const float r2 = radius * radius;
    const platform::AnimationCurve& curve = *DamageDistanceCurve;
    // The samples depend on NoiseSize, so a change makes those of every mesh stale. An emptied
    // list no longer matches the vertex count, which makes NoiseAt build it anew.
    if (UseNoise && noiseSizeSampled_ != NoiseSize) {
        for (auto& mesh : DamageableMeshes) mesh.Noise.clear();
        noiseSizeSampled_ = NoiseSize;
    }
    for (std::size_t i = 0; i < m.Verts.size(); ++i) {
        Vector3& v = m.Verts[i];
        const float dx = v.x - p.x, dy = v.y - p.y, dz = v.z - p.z;
        const float q = dx * dx + dy * dy + dz * dz;
        if (!(q < r2)) continue;
        const float w = curve.Evaluate(q / r2);
        // Noise varies the depth so that dents look uneven: a sample of 0.2 gives a factor of 0.7,
        // and 0.5 leaves the shift as it is. It is read before the vertex moves, so the next hit
        // samples at the new place if x or y changed.
        const float g = UseNoise ? NoiseAt(m, i) + 0.5f : 1.0f;
        v += move * (w * g);
        m.Damaged = true;
    }
}

float VehicleDamageController::NoiseAt(DamageMeshData& m, std::size_t i) {
    const Vector3& v = m.Verts[i];
    const float noise = static_cast<float>(NoiseSize);
    if (m.Noise.size() != m.Verts.size()) {
        // Sampled lazily, a mesh at a time: a NaN key never matches.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        m.Noise.assign(m.Verts.size(), {nan, nan, 0.0f});
    }
    auto& sample = m.Noise[i];
    // Bit for bit: the noise of exactly these coordinates, as the plain
    // computation would give it.
    if (std::bit_cast<std::uint32_t>(sample.x) != std::bit_cast<std::uint32_t>(v.x) ||
        std::bit_cast<std::uint32_t>(sample.y) != std::bit_cast<std::uint32_t>(v.y))
        sample = {v.x, v.y, platform::Mathf::PerlinNoise(v.x * noise, v.y * noise)};
    return sample.value;
}

// A collider-only record has no mesh that could supply bounds, so they are measured from the
// vertices on every call, whatever recalculate says.
void VehicleDamageController::PushVertices(DamageMeshData& m, bool recalculate) {
    if (m.Mesh) {
        m.Mesh->SetVertices(m.Verts);
        if (recalculate) {
            if (CalculateNormals) m.Mesh->RecalculateNormals();
            m.Mesh->RecalculateBounds();
        }
    } else {
        m.ColliderBounds = BoundsOf(m.Verts);
    }
}

void VehicleDamageController::FinalizeDamage() {
    for (auto& m : DamageableMeshes) {
        if (!m.Damaged) continue;
        if (m.Transform) {
            PushVertices(m, true);
            // Only marks the shape for FixedUpdate. Several hits before the next step therefore
            // cost one rebuild.
            m.ColliderDirty = m.MeshCollider.Get() != nullptr;
        }
        m.Damaged = false;
    }
    for (auto& entry : DamageableObjects) entry.ApplyDamage();
}

// Hands over the kept records and leaves the buffer empty, so each record is given out once.
std::vector<DamageData> VehicleDamageController::PopDamageData() {
    std::vector<DamageData> out;
    out.swap(DamageDataBuffer);
    DamageDataBuffer.reserve(100);
    return out;
}

// Records go straight into the queue and not into the buffer, so replayed damage is not handed out
// again by PopDamageData. Only the first few are applied in this call; FixedUpdate works through
// the rest. The flag makes a finalize pass run even for an empty list.
void VehicleDamageController::SetDamageArray(const std::vector<DamageData>& records) {
    NeedFinalizeInThisFrame = true;
    for (const auto& d : records) DamageQueue.push_back(d);
    ProcessDamageQueue();
}

// The distance curve is shared with the source, so later edits to its keys show in both, while the
// restore curve is rebuilt from its keys and stays separate.
void VehicleDamageController::CopySettings(const VehicleDamageController& o) {
    DamageDistanceCurve = o.DamageDistanceCurve;
    DamageFactor = o.DamageFactor;
    MaxCollisionMagnitude = o.MaxCollisionMagnitude;
    MaxImpulseMagnitude = o.MaxImpulseMagnitude;
    MaxDeformRadiusInMaxMag = o.MaxDeformRadiusInMaxMag;
    DeformMultiplier = o.DeformMultiplier;
    MaxContactPoints = o.MaxContactPoints;
    MaxDamageQueueCount = o.MaxDamageQueueCount;
    UseNoise = o.UseNoise;
    NoiseSize = o.NoiseSize;
    CalculateNormals = o.CalculateNormals;
    MoveCarWhileRestoring = o.MoveCarWhileRestoring;
    SmoothMeshRestore = o.SmoothMeshRestore;
    SmoothRestoreSpeed = o.SmoothRestoreSpeed;
    SmoothRestoreCurve = std::make_shared<platform::AnimationCurve>(
        o.SmoothRestoreCurve ? o.SmoothRestoreCurve->Keys() : std::vector<platform::Keyframe>{});
}

void VehicleDamageController::PrintCurrentDamage() const { platform::Log::Info(platform::Format("{0}", CurrentDamage)); }

// Without a vehicle the current pose is kept and no respawn point is asked for. The result is
// raised by one unit in every case, so the car is set down from above.
void VehicleDamageController::RestoreTarget(Vector3& position, platform::Quaternion& rotation,
                                            bool checkpointRotation) const {
    auto* vehicle = VehicleController();
    position = vehicle ? vehicle->StartPos() : TR().Position();
    rotation = vehicle ? vehicle->StartRot() : TR().Rotation();
    if (auto* source = RespawnPointSource::Instance(); source && vehicle)
        if (auto point = source->RequestSpawnPos(*vehicle)) {
            position = point->position;
            if (checkpointRotation) rotation = point->rotation;
        }
    position += Vector3::up;
}

void VehicleDamageController::RestoreCar() {
    if (!RespawnPointSource::Instance()) return;
    // A repair still under way is cancelled first so that two never write the same vertices. A
    // stopped routine does not reach its last line, hence the flag is reset here.
    StopAllRoutines();
    restoring_ = false;
    if (SmoothMeshRestore)
        StartRoutine(SmoothRestoreCar());
    else
        ForceRestoreCar();
    // In the smooth case this fires when the repair has been started, not when it is done;
    // IsRestoring tells when it ends.
    ActionExtentions::SafeInvoke(OnRestoreAction);
}

void VehicleDamageController::ForceRestoreCar() {
    auto* rb = RB();
    if (MoveCarWhileRestoring) {
        Vector3 position;
        platform::Quaternion rotation;
        RestoreTarget(position, rotation, false);
        if (rb) {
            rb->SetPosition(position);
            rb->SetRotation(rotation);
        } else {
            TR().SetPositionAndRotation(position, rotation);
        }
    }
    for (auto& m : DamageableMeshes) {
        if (!m.Transform) continue;
        m.Verts = m.InitialVerts;
        PushVertices(m, true);
        // Rebuilds the shape now instead of marking it, so the undamaged collider is in place when
        // this call returns.
        ReassignCollider(m);
    }
    for (const auto& d : DetachableObjects)
        if (d) d->RestoreObject();
    for (const auto& o : DamageableObjects)
        if (o.Object) o.Object->RestoreObject();
    for (const auto& m : MoveObjects)
        if (m) m->RestoreObject();
    CurrentDamage = 0.0f;
    if (rb) rb->SetMass(InitialMass);
    RestoreCarProgress();
}

void VehicleDamageController::RestoreCarProgress() {
    if (auto* progress = GetComponent<IRestoreProgress>()) progress->RecalculateProgress();
}

// Glides the car to its target over fixed steps. done points into the waiting routine's frame, so
// that routine must stay alive until this one ends.
platform::Routine VehicleDamageController::ChangeRigidbody(bool* done) {
    auto* rb = RB();
    const Vector3 startPos = rb ? rb->Position() : TR().Position();
    const platform::Quaternion startRot = TR().Rotation();
    Vector3 targetPos;
    platform::Quaternion targetRot;
    RestoreTarget(targetPos, targetRot, true);
    float t = 0.0f;
    while (t < 1.0f) {
        // With steps of 0.02 s and the default speed of 2, t grows by 0.08 and the move takes 13
        // steps. The last one overshoots to 1.04, and the clamp below makes it land exactly on the
        // target.
        t += platform::Time::FixedDeltaTime() * SmoothRestoreSpeed * 2.0f;
        const float c = MathExtentions::Clamp(t, 0.0f, 1.0f);
        const Vector3 p = Vector3::Lerp(startPos, targetPos, c);
        const platform::Quaternion q = platform::Quaternion::Slerp(startRot, targetRot, c);
        if (auto* body = RB()) {
            body->MovePosition(p);
            body->MoveRotation(q);
        } else {
            TR().SetPositionAndRotation(p, q);
        }
        co_await platform::WaitForFixedUpdate();
        // A speed of zero would never arrive; finish instead of hanging.
        if (!(SmoothRestoreSpeed > 0.0f)) break;
    }
    CurrentDamage = 0.0f;
    *done = true;
}

// Works in a fixed order: stop the car, move it, put the parts back, blend the meshes, restore
// health, then hand the car back to physics.
platform::Routine VehicleDamageController::SmoothRestoreCar() {
    restoring_ = true;
    if (auto* rb = RB()) {
        rb->SetMass(InitialMass);
        rb->SetVelocity(Vector3::zero);
        rb->SetAngularVelocity(Vector3::zero);
    }
    if (MoveCarWhileRestoring) {
        // A kinematic body follows the poses it is given, so gravity and contacts cannot disturb
        // the glide. It stays so until the meshes are whole again.
        if (auto* rb = RB()) rb->SetIsKinematic(true);
        bool moved = false;
        StartRoutine(ChangeRigidbody(&moved));
        co_await platform::WaitUntil([&moved] { return moved; });
    }
    for (const auto& ref : DetachableObjects) {
        DetachableObject* d = ref.Get();
        if (!d) continue;
        if (d->IsDetached()) {
            // The pause brings detached parts back one after another, so five of them take at
            // least half a second. The part may be destroyed during the wait, which is why its
            // reference is read again.
            co_await platform::WaitForSeconds(0.1f);
            if (auto* again = ref.Get()) again->RestoreObject();
        } else {
            d->RestoreObject();
        }
    }
    for (const auto& m : MoveObjects)
        if (m) m->RestoreObject();

    // What each mesh shows now; the blend runs from there to the start shape.
    std::vector<std::vector<Vector3>> snapshot;
    snapshot.reserve(DamageableMeshes.size());
    for (const auto& m : DamageableMeshes) snapshot.push_back(m.Mesh ? m.Mesh->Vertices() : m.Verts);

    float t = 0.0f;
    while (t < 1.0f) {
        // At the default speed of 2 the blend lasts about half a second. Each frame is computed
        // from the snapshot rather than from the previous frame, so errors do not build up.
        t += platform::Time::DeltaTime() * SmoothRestoreSpeed;
        const float a = SmoothRestoreCurve ? SmoothRestoreCurve->Evaluate(t) : 1.0f;
        for (std::size_t r = 0; r < DamageableMeshes.size() && r < snapshot.size(); ++r) {
            DamageMeshData& m = DamageableMeshes[r];
            if (!m.Transform) continue;
            const auto& from = snapshot[r];
            const std::size_t count = std::min({from.size(), m.Verts.size(), m.InitialVerts.size()});
            for (std::size_t i = 0; i < count; ++i) m.Verts[i] = from[i] + (m.InitialVerts[i] - from[i]) * a;
            // Normals and mesh bounds are left alone during the blend to keep frames cheap; the
            // closing pass computes them once.
            PushVertices(m, false);
            ReassignCollider(m);
        }
        co_await platform::NextFrame();
        if (!(SmoothRestoreSpeed > 0.0f)) break;
    }
    // t rarely stops at exactly 1, so the undamaged vertices are copied back to remove what the
    // blend left over.
    for (auto& m : DamageableMeshes) {
        if (!m.Transform) continue;
        m.Verts = m.InitialVerts;
        PushVertices(m, true);
        ReassignCollider(m);
    }
    for (const auto& o : DamageableObjects)
        if (o.Object) o.Object->RestoreObject();
    if (auto* rb = RB()) rb->SetIsKinematic(false);
    RestoreCarProgress();
    restoring_ = false;
}

}  // namespace Velk
