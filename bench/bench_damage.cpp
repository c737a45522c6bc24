// Deformation cost on a full car model, its meshes subdivided once to about
// 20 000 deformable vertices (a dense production model's count): a head-on first contact (three
// records and a finalize, as inside the contact callback), a 5 s grind along
// a wall at 20 m/s (three records and a finalize per physics step), the
// animated restore (per frame) and a flood of grazing records that the
// direction weight drops. Every dent is checked against a plain
// transcription of the algorithm: the same vertices must move by exactly
// the same amounts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/RespawnPointSource.h"
#include "vehicle/damage/VehicleDamageController.h"

using platform::Vector3;
using Velk::DamageData;
using Velk::VehicleDamageController;

namespace {

using Clock = std::chrono::steady_clock;

// The double representation keeps fractions of a microsecond, which the three decimals printed for
// grazing records rely on.
double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

struct Stats {
    double median = 0, p99 = 0;
};
// Takes the samples by value, so sorting leaves the caller's vector in order. No samples give
// zeros. With 30 samples the median is v[15], the upper of the middle two, and p99 is v[29], the
// largest; the min keeps the index inside the vector.
Stats Of(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.99))]};
}

// Every triangle split in four at its edge midpoints: the same shape with
// about four times the vertices.
std::shared_ptr<platform::Mesh> Subdivided(const platform::Mesh& in) {
    auto out = std::make_shared<platform::Mesh>();
    std::vector<Vector3> v = in.Vertices(), n = in.Normals();
    std::vector<platform::Vector2> uv = in.UV();
    std::vector<platform::Color32> col = in.Colors();
    // An attribute is carried over only when it has one entry per vertex; otherwise indexing it by
    // vertex number would run past its end.
    const bool hasN = n.size() == v.size(), hasUV = uv.size() == v.size(), hasC = col.size() == v.size();
    // Maps an edge to its midpoint vertex. It lives outside the submesh loop, so triangles of
    // different submeshes that share an edge also share the midpoint.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mids;
    auto mid = [&](std::uint32_t a, std::uint32_t b) {
        // The smaller index comes first, so edge (a, b) and its neighbour's (b, a) find the same
        // entry. Without this each shared edge would get two midpoints and the vertex count would
        // grow too far.
        const auto key = std::minmax(a, b);
        if (auto it = mids.find(key); it != mids.end()) return it->second;
        const auto i = static_cast<std::uint32_t>(v.size());
        v.push_back((v[a] + v[b]) * 0.5f);
        if (hasN) n.push_back((n[a] + n[b]).Normalized());
        if (hasUV) uv.push_back((uv[a] + uv[b]) * 0.5f);
        if (hasC) col.push_back(col[a]);
        mids.emplace(key, i);
        return i;
    };
    std::vector<std::vector<std::uint32_t>> subs;
    for (int s = 0; s < in.SubMeshCount(); ++s) {
        const auto& t = in.GetTriangles(s);
        std::vector<std::uint32_t> o;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const std::uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
            const std::uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one, all wound like the source. In a
            // three-vertex mesh, triangle (0, 1, 2) gets midpoints 3, 4 and 5 and becomes (0, 3,
            // 5), (3, 1, 4), (5, 4, 2) and (3, 4, 5).
            o.insert(o.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
        }
        subs.push_back(std::move(o));
    }
    out->SetVertices(std::move(v));
    if (hasN) out->SetNormals(std::move(n));
    if (hasUV) out->SetUV(std::move(uv));
    if (hasC) out->SetColors(std::move(col));
    out->SetSubMeshCount(static_cast<int>(subs.size()));
    for (std::size_t s = 0; s < subs.size(); ++s) out->SetTriangles(std::move(subs[s]), static_cast<int>(s));
    out->RecalculateBounds();
    return out;
}

// A fresh world with one car whose meshes are already dense, plus the contact points the scenarios
// use. Each scenario builds its own, so dents from one cannot change the bounds or vertices that
// another starts from.
struct Bench {
    platform::World world;
    VehicleDamageController* damage = nullptr;
    Vector3 nose, side;
    int vertices = 0;

    Bench() {
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        platform::GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
        auto t = Velk::CarTemplates::Make("Velk86_Stock");
        auto& car = platform::Instantiate(*t, Vector3::zero, platform::Quaternion::identity);
        damage = car.GetComponent<VehicleDamageController>();
        for (auto* filter : car.GetComponentsInChildren<platform::MeshFilter>(false))
            if (auto mesh = filter->SharedMesh()) filter->SetMesh(Subdivided(*mesh));
        // Init comes after the mesh swap and before the reads of DamageableMeshes below, so the
        // controller works on the subdivided vertices and the count in vertices is the dense one.
        damage->Init();
        platform::Bounds b;
        bool first = true;
        for (const auto& m : damage->DamageableMeshes) {
            vertices += static_cast<int>(m.Verts.size());
            for (const auto& v : m.Verts) {
                Vector3 w = m.Transform->TransformPoint(v);
                // The first vertex starts the box at zero size. Growing a default box instead
                // could pull its own starting point into the result.
                if (first) b = platform::Bounds(w, Vector3::zero), first = false;
                b.Encapsulate(w);
            }
        }
        // Contact points in world space, 0.2 below the middle of the box: nose on its front face
        // at x = 0, side on its +x face halfway along the car.
        nose = {0, b.center.y - 0.2f, b.Max().z};
        side = {b.Max().x, b.center.y - 0.2f, b.center.z};
    }
};

// The plain algorithm on copies of every mesh's vertices.
void Reference(const VehicleDamageController& c, std::vector<std::vector<Vector3>>& verts, const DamageData& d) {
    // The result depends on the controller's current settings, centre point and mesh bounds, so
    // call this once per record, in the same order as DoSetDamage, and before FinalizeDamage. The
    // force is first cut to MaxCollisionMagnitude with its direction kept.
    Vector3 force = d.DamageForce;
    float f = force.Magnitude();
    if (f > c.MaxCollisionMagnitude) {
        force = force * (c.MaxCollisionMagnitude / f);
        f = c.MaxCollisionMagnitude;
    }
    const Vector3 u = f > 1e-5f ? force / f : Vector3::zero;
    const Vector3 toCentre = c.CenterPoint() - d.DamagePoint;
    const float dist = toCentre.Magnitude();
    const Vector3 cd = dist > 1e-5f ? toCentre / dist : Vector3::zero;
    // The weight is the push along the surface normal times how well the force points at the car's
    // centre. A head-on hit has both dot products near 1, giving about 1 * 2 * 0.3 = 0.6. A force
    // along the surface has a first factor of 0, so the record is dropped below.
    const float k = platform::Mathf::Clamp(Vector3::Dot(u, d.SurfaceNormal), 0.0f, 1.0f) * (Vector3::Dot(u, cd) + 1.0f) * 0.3f;
    if (!(k > 0.02f)) return;
    const float s = f * c.DamageFactor * d.MassFactor;
    // The radius grows in step with the force: at the maximum magnitude, with both factors 1, it
    // is exactly MaxDeformRadiusInMaxMag, and at half that force it is half as large.
    const float radius = c.MaxDeformRadiusInMaxMag * s / c.MaxCollisionMagnitude;
    const float scale = c.DamageFactor * k * 0.01f;
    for (std::size_t r = 0; r < c.DamageableMeshes.size(); ++r) {
        const auto& m = c.DamageableMeshes[r];
        const Vector3 p = m.Transform->InverseTransformPoint(d.DamagePoint);
        const auto& b = m.LocalBounds();
        // A mesh takes part only if a box reaching half the radius each way from the contact point
        // overlaps its local bounds. This choice must agree with the controller's, or a whole mesh
        // would differ from the reference.
        const float h = radius * 0.5f;
        if (!(p.x - h <= b.Max().x && p.x + h >= b.Min().x && p.y - h <= b.Max().y && p.y + h >= b.Min().y &&
              p.z - h <= b.Max().z && p.z + h >= b.Min().z))
            continue;
        const Vector3 move = m.Transform->InverseTransformDirection(force) * scale * c.DeformMultiplier;
        for (Vector3& v : verts[r]) {
            const float dx = v.x - p.x, dy = v.y - p.y, dz = v.z - p.z;
            // Distances stay squared, and the curve is evaluated on the squared ratio: a vertex at
            // half the radius reads the curve at 0.25, not 0.5. A zero radius lets no vertex pass,
            // so the division is never reached with it.
            const float q = dx * dx + dy * dy + dz * dz;
            if (!(q < radius * radius)) continue;
            const float w = c.DamageDistanceCurve->Evaluate(q / (radius * radius));
            // The noise reads the vertex before it moves. Since later records move vertices again,
            // the order of records affects the result.
            const float g = c.UseNoise ? platform::Mathf::PerlinNoise(v.x * c.NoiseSize, v.y * c.NoiseSize) + 0.5f : 1.0f;
            v += move * (w * g);
        }
    }
}

// Compares without a tolerance, so a change in the order of float operations in the controller can
// be enough to fail the check.
bool SameAsReference(const VehicleDamageController& c, const std::vector<std::vector<Vector3>>& ref) {
    for (std::size_t r = 0; r < ref.size(); ++r)
        if (c.DamageableMeshes[r].Verts != ref[r]) return false;
    return true;
}

std::vector<std::vector<Vector3>> Copy(const VehicleDamageController& c) {
    std::vector<std::vector<Vector3>> v;
    for (const auto& m : c.DamageableMeshes) v.push_back(m.Verts);
    return v;
}

}  // namespace

// Timing is done by hand here; benchmark::Initialize only handles the command line. The goals are
// just printed, while a mismatch in vertices or a grazing record that causes damage makes the exit
// code 1.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    bool exact = true;

    // Head-on at 50 m/s: three records of a third and a finalize, on a fresh car each time.
    std::vector<double> headOn, perRecord, perFinalize;
    int vertices = 0;
    for (int i = 0; i < 30; ++i) {
        Bench b;
        vertices = b.vertices;
        // Copied before the first record, then advanced by Reference alone, so the two vertex sets
        // start equal and develop separately.
        auto ref = Copy(*b.damage);
        DamageData d[3];
        for (int j = 0; j < 3; ++j) {
            d[j].DamagePoint = b.nose + Vector3{-0.6f + 0.6f * static_cast<float>(j), 0, 0};
            d[j].DamageForce = {0, 0, -50};
            d[j].SurfaceNormal = {0, 0, -1};
            // Reference never reads DamageMultiplier, so the comparison also requires that it has
            // no influence on how far vertices move.
            d[j].DamageMultiplier = 1.0f / 3.0f;
        }
        double total = 0;
        for (const auto& r : d) {
            // Only DoSetDamage lies between the two clock reads; the reference pass and the
            // comparison stay out of the head-on times.
            auto a = Clock::now();
            b.damage->DoSetDamage(r);
            const double us = Us(a, Clock::now());
            perRecord.push_back(us);
            total += us;
            // Before the finalize, as the controller saw them: same bounds.
            Reference(*b.damage, ref, r);
        }
        exact = exact && SameAsReference(*b.damage, ref);
        auto f0 = Clock::now();
        b.damage->FinalizeDamage();
        const double fin = Us(f0, Clock::now());
        perFinalize.push_back(fin);
        headOn.push_back(total + fin);
    }

    // Grind: 5 s of physics steps along the right side, 0.4 m further each step.
    std::vector<double> grind;
    {
        Bench b;
        auto ref = Copy(*b.damage);
        for (int step = 0; step < 250; ++step) {
            const float z = b.side.z + 2.0f - 0.016f * static_cast<float>(step);
            auto t0 = Clock::now();
            // The reference has to run between records, inside the timed span, so its time is
            // summed here and taken off the step afterwards.
            double referenceUs = 0;
            for (int j = 0; j < 3; ++j) {
                DamageData d;
                d.DamagePoint = b.side + Vector3{0, 0.1f * static_cast<float>(j), z - b.side.z};
                d.DamageForce = {-6.0f, 0, -2.0f};
                d.SurfaceNormal = {-1, 0, 0};
                d.DamageMultiplier = 1.0f / 3.0f;
                b.damage->DoSetDamage(d);
                auto r0 = Clock::now();
                Reference(*b.damage, ref, d);
                referenceUs += Us(r0, Clock::now());
            }
            exact = exact && SameAsReference(*b.damage, ref);
            b.damage->FinalizeDamage();
            grind.push_back(Us(t0, Clock::now()) - referenceUs);
        }

        // Animated restore, per frame (the world's own frame included).
        std::vector<double> restore;
        b.damage->SmoothMeshRestore = true;
        b.damage->MoveCarWhileRestoring = false;
        b.damage->RestoreCar();
        // Stops when the restore is done or after 200 frames, about 3.3 s of game time, so a
        // restore that never ends cannot hang the run.
        for (int i = 0; i < 200 && b.damage->IsRestoring(); ++i) {
            auto t0 = Clock::now();
            b.world.Tick(1.0f / 60.0f);
            restore.push_back(Us(t0, Clock::now()));
        }
        auto s = Of(restore);
        std::printf("restore frame us: median %.1f, p99 %.1f (%zu frames)\n", s.median, s.p99, restore.size());
    }

    // Grazing flood: force along the surface, dropped by the direction weight.
    std::vector<double> grazing;
    {
        Bench b;
        for (int i = 0; i < 2000; ++i) {
            DamageData d;
            d.DamagePoint = b.side;
            d.DamageForce = {0, 0, 20};
            // The force points along z and the normal along x, so their dot product is 0 and the
            // weight falls under the 0.02 limit in Reference.
            d.SurfaceNormal = {-1, 0, 0};
            auto t0 = Clock::now();
            b.damage->DoSetDamage(d);
            grazing.push_back(Us(t0, Clock::now()));
        }
        // The flood must leave no trace at all: even a tiny amount of accumulated damage fails the
        // run through the same flag as the vertex checks.
        if (b.damage->CurrentDamage != 0.0f) exact = false;
    }

    auto h = Of(headOn), r = Of(perRecord), f = Of(perFinalize), g = Of(grind), z = Of(grazing);
    std::printf("car vertices: %d\n", vertices);
    std::printf("head-on record us: median %.1f, p99 %.1f\n", r.median, r.p99);
    std::printf("head-on finalize us: median %.1f, p99 %.1f\n", f.median, f.p99);
    std::printf("head-on total us: median %.1f, p99 %.1f (goal < 4000)\n", h.median, h.p99);
    std::printf("grind step us: median %.1f, p99 %.1f (goal < 1000)\n", g.median, g.p99);
    std::printf("grazing record us: median %.3f, p99 %.3f\n", z.median, z.p99);
    std::printf("vertices match the plain algorithm: %s\n", exact ? "yes" : "NO");
    std::printf("grind step median us: %.1f; head-on us: %.1f\n", g.median, h.median);
    return exact ? 0 : 1;
}
