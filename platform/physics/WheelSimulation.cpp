// The wheels of one body, simulated together once per step: suspension and tyre forces
// from the velocities at the start of the step, then the rest hold that keeps parked
// wheels' contacts in place. Impulses go to the body only at the end, so no wheel sees
// another wheel's impulse as a velocity of its own.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/WheelCollider.h"

namespace platform {

namespace {
constexpr float kVelocityFloor = 0.5f;   // m/s, keeps slip finite near rest
constexpr float kRestSpeed = 0.05f;      // m/s, contact and tyre speed below which a wheel may hold
constexpr float kRollingHold = 0.015f;   // rolling resistance, share of the load
constexpr float kAnchorGain = 0.2f;      // share of the held contact's drift removed per step
constexpr float kAnchorReset = 0.02f;    // m of drift after which the anchor follows the wheel

// Velocities of a body that the wheel impulses act on, mirroring Bullet's applyImpulse.
struct BodyVelocity {
    btVector3 v, w, com, linearFactor, angularFactor;
    btMatrix3x3 invI;
    float invMass = 0;

    static BodyVelocity Of(const btRigidBody& rb) {
        return {rb.getLinearVelocity(), rb.getAngularVelocity(), rb.getCenterOfMassPosition(),
                rb.getLinearFactor(),   rb.getAngularFactor(),   rb.getInvInertiaTensorWorld(),
                rb.getInvMass()};
    }
    btVector3 PointVelocity(const btVector3& rel) const { return v + w.cross(rel); }
    void Apply(const btVector3& impulse, const btVector3& rel) {
        if (invMass == 0) return;
        v += impulse * linearFactor * invMass;
        w += (invI * rel.cross(impulse * linearFactor)) * angularFactor;
    }
    // Inverse of the mass a unit impulse along d at rel meets.
    float InverseMass(const btVector3& rel, const btVector3& d) const {
        btVector3 rc = rel.cross(d * linearFactor);
        return invMass * d.dot(d * linearFactor) + rc.dot((invI * rc) * angularFactor);
    }
};
}  // namespace

// One grounded wheel's contact for this step.
struct WheelContact {
    WheelCollider* wheel = nullptr;
    float Fs = 0;                 // suspension force, N
    btVector3 rel, relForce;      // contact and force point from the centre of mass
    btVector3 fwd, side;
    float vx = 0, vy = 0;         // contact velocity at the start of the step
    float mEffX = 0, mEffY = 0;   // mass the contact feels, shared by the grounded wheels
    btVector3 groundVelocity;
    Rigidbody* ground = nullptr;
    bool hold = false;
    bool slipping = false;        // held, but the hold needed more than its grip
    float Fx = 0, Fy = 0;         // mean tyre forces over the step, N
    float lx = 0, ly = 0;         // hold impulses, N·s
    float bx = 0, by = 0;         // hold limits, N·s
    float biasX = 0, biasY = 0;   // velocity that pulls a held contact back to its anchor
};

struct WheelStep {
    static void Prepare(WheelCollider& w, const BodyVelocity& bv, float h, int groundedWheels, WheelContact& c);
    static void Tyre(WheelCollider& w, WheelContact& c, float h, int substeps);
    static bool WantsHold(const WheelCollider& w, const WheelContact& c);
    static void Anchor(WheelCollider& w, WheelContact& c, float h);
    static void SolveHold(std::vector<WheelContact>& contacts, BodyVelocity& bv);
    static void Slip(WheelCollider& w, const WheelContact& c, const BodyVelocity& bv);
};

void WheelStep::Prepare(WheelCollider& w, const BodyVelocity& bv, float h, int groundedWheels, WheelContact& c) {
    c = WheelContact{};
    c.wheel = &w;
    // Suspension.
    float prevCompression = w.wasGrounded_ ? w.lastCompression_ : w.compression_;
    float xdot = w.wasGrounded_ ? (w.compression_ - prevCompression) / h : 0.0f;
    c.Fs = std::max(0.0f, w.suspension_.spring * w.compression_ + w.suspension_.damper * xdot);
    w.lastCompression_ = w.compression_;
    w.hit_.force = c.Fs;

    // Contact frame.
    Vector3 n = w.hit_.normal;
    Vector3 f0 = (w.frameRotation_ * Quaternion::AngleAxis(w.steerAngle_, Vector3::up)) * Vector3::forward;
    Vector3 fwd = f0 - n * Vector3::Dot(f0, n);
    if (fwd.SqrMagnitude() < 1e-10f) fwd = Vector3::Cross(w.frameRotation_ * Vector3::right, n);
    fwd = fwd.Normalized();
    Vector3 side = Vector3::Cross(n, fwd);
    w.hit_.forwardDir = fwd;
    w.hit_.sidewaysDir = side;
    c.fwd = ToBt(fwd);
    c.side = ToBt(side);

    c.rel = ToBt(w.hit_.point) - bv.com;
    c.relForce = ToBt(w.hit_.point + w.up_ * w.forceAppPointDistance_) - bv.com;
    btVector3 v = bv.PointVelocity(c.rel);
    c.ground = w.groundBody_.Get();
    if (c.ground && PhysicsAccess::Body(*c.ground)) {
        c.groundVelocity = ToBt(c.ground->GetPointVelocity(w.hit_.point));
        v -= c.groundVelocity;
    } else {
        c.ground = nullptr;
        c.groundVelocity.setZero();
    }
    c.vx = v.dot(c.fwd);
    c.vy = v.dot(c.side);

    auto effectiveMass = [&](const btVector3& d) {
        float inv = bv.InverseMass(c.rel, d) * static_cast<float>(std::max(1, groundedWheels));
        return inv > 0 ? 1.0f / inv : 1e30f;
    };
    c.mEffX = effectiveMass(c.fwd);
    c.mEffY = effectiveMass(c.side);
}

bool WheelStep::WantsHold(const WheelCollider& w, const WheelContact& c) {
    return w.motorTorque_ == 0.0f && std::fabs(c.vx) < kRestSpeed && std::fabs(c.vy) < kRestSpeed &&
           std::fabs(w.omega_ * w.radius_) < kRestSpeed;
}

namespace {
// WheelFrictionCurve::Evaluate with its divisions done once per step.
struct FastCurve {
    float exSlip, invExSlip, exValue, asSlip, invSpan, delta, asValue;
    explicit FastCurve(const WheelFrictionCurve& c)
        : exSlip(c.extremumSlip > 0 ? c.extremumSlip : 0.0f),
          invExSlip(c.extremumSlip > 0 ? 1.0f / c.extremumSlip : 0.0f),
          exValue(c.extremumValue),
          asSlip(std::max(c.asymptoteSlip, exSlip)),
          invSpan(c.asymptoteSlip > exSlip ? 1.0f / (c.asymptoteSlip - exSlip) : 0.0f),
          delta(c.asymptoteValue - c.extremumValue),
          asValue(c.asymptoteValue) {}
    float operator()(float s) const {  // s ≥ 0
        if (s < exSlip) {
            float t = s * invExSlip;
            return exValue * t * (2.0f - t);
        }
        if (s >= asSlip) return asValue;
        float u = (s - exSlip) * invSpan;
        return exValue + delta * u * u * (3.0f - 2.0f * u);
    }
    float Steepness(float s) const {  // |d curve / d slip|
        if (s < exSlip) return exValue * (2.0f - 2.0f * s * invExSlip) * invExSlip;
        if (s >= asSlip) return 0.0f;
        float u = (s - exSlip) * invSpan;
        return std::fabs(6.0f * delta * u * (1.0f - u) * invSpan);
    }
};

// Sub-steps merge while the tyre relaxes this little within the merged step (rate × time):
// far below explicit Euler's limit, and its fixed points are exact for any merge.
constexpr float kMergedRelaxation = 0.5f;
}  // namespace

void WheelStep::Tyre(WheelCollider& wc, WheelContact& c, float h, int N) {
    const FastCurve forward(wc.forward_), sideways(wc.sideways_);
    const float r = wc.radius_;
    const float I = 0.5f * wc.mass_ * r * r;
    const float hs = h / static_cast<float>(N);
    const float spinPerTorque = hs / I;                 // ω change per N·m over a sub-step
    const float vxPerForce = hs / c.mEffX, vyPerForce = hs / c.mEffY;
    const float forceToStopX = 1.0f / (r * r * spinPerTorque + vxPerForce);  // N per m/s of slip speed
    const float forceToStopY = c.mEffY / hs;
    const float fwdScale = wc.forward_.stiffness * c.Fs, sideScale = wc.sideways_.stiffness * c.Fs;
    const float rolling = kRollingHold * c.Fs * r;  // acts like a light brake
    const float drive = wc.motorTorque_ * spinPerTorque, damping = wc.dampingRate_ * spinPerTorque;
    const float brake = (wc.brakeTorque_ + rolling) * spinPerTorque;
    // Relaxation rate of the slip speeds per unit of curve steepness and slip reference speed.
    const float rateX = fwdScale * (r * r / I + 1.0f / c.mEffX), rateY = sideScale / c.mEffY;
    float w = wc.omega_, vx = c.vx, vy = c.vy;
    float sx = 0, sy = 0;
    float sumX = 0, sumY = 0;
    for (int i = 0; i < N;) {
        // Drive and damping first, then the tyre, then the brake.
        const float wr0 = w * r;
        const float avx = std::fabs(vx);
        const float ref = avx > kVelocityFloor ? avx : kVelocityFloor;
        const float awr0 = std::fabs(wr0);
        const float den0 = awr0 > ref ? awr0 : ref;
        // Merge sub-steps while the tyre is slow against them (it is stiff near rest and zero slip).
        const float rate = std::max(rateX * forward.Steepness(std::fabs((wr0 - vx) / den0)) / den0,
                                    rateY * sideways.Steepness(std::fabs(vy / ref)) / ref);
        int m = 1;
        if (rate * hs < kMergedRelaxation) {
            float fit = rate > 0 ? kMergedRelaxation / (rate * hs) : static_cast<float>(N);
            m = std::clamp(static_cast<int>(fit), 1, N - i);
        }
        const float k = static_cast<float>(m);
        w += (drive - damping * w) * k;
        const float wr = w * r;
        const float slipSpeed = wr - vx;
        const float awr = std::fabs(wr);
        sx = slipSpeed / (awr > ref ? awr : ref);
        sy = vy / ref;
        float Fx = std::copysign(forward(std::fabs(sx)) * fwdScale, sx);
        float Fy = -std::copysign(sideways(std::fabs(sy)) * sideScale, sy);
        // Never push past zero slip within a (merged) sub-step. The brake comes after
        // the tyre: while the tyre spins a wheel up against a brake held under its grip,
        // the brake takes back up to its own share of that spin, so the tyre may pull
        // that much harder (else such a brake, just under the peak grip, locks the wheel
        // once sub-steps merge near the curve's flat peak).
        const float b = brake * k;
        const bool spinsUp = wc.brakeHeldUnderGrip_ && wc.brakeTorque_ > 0.0f && slipSpeed * w < 0.0f;
        const float brakeBack = spinsUp ? std::min(b, std::fabs(w)) * r : 0.0f;
        const float maxFx = (std::fabs(slipSpeed) + brakeBack) * forceToStopX / k;
        if (std::fabs(Fx) > maxFx) Fx = std::copysign(maxFx, Fx);
        const float maxFy = std::fabs(vy) * forceToStopY / k;
        if (std::fabs(Fy) > maxFy) Fy = std::copysign(maxFy, Fy);
        const float wPrev = w, vxPrev = vx, vyPrev = vy;
        w -= Fx * r * spinPerTorque * k;
        if (b >= std::fabs(w)) w = 0;
        else w -= std::copysign(b, w);
        vx += Fx * vxPerForce * k;
        vy += Fy * vyPerForce * k;
        sumX += Fx * k;
        sumY += Fy * k;
        i += m;
        // A fixed point repeats itself: finish the remaining sub-steps at once.
        if (std::fabs(w - wPrev) < 1e-7f && std::fabs(vx - vxPrev) < 1e-7f && std::fabs(vy - vyPrev) < 1e-7f) {
            const int left = N - i;
            sumX += Fx * static_cast<float>(left);
            sumY += Fy * static_cast<float>(left);
            break;
        }
    }
    wc.omega_ = w;
    c.Fx = sumX / static_cast<float>(N);
    c.Fy = sumY / static_cast<float>(N);
    wc.hit_.forwardSlip = sx;
    wc.hit_.sidewaysSlip = sy;
}

// Limits and anchor pull of a held contact.
void WheelStep::Anchor(WheelCollider& w, WheelContact& c, float h) {
    const float muF = w.forward_.extremumValue * w.forward_.stiffness;
    const float muS = w.sideways_.extremumValue * w.sideways_.stiffness;
    c.bx = std::max(0.0f, std::min(muF * c.Fs, w.brakeTorque_ / w.radius_ + kRollingHold * c.Fs)) * h;
    c.by = std::max(0.0f, muS * c.Fs) * h;
    c.lx = c.ly = 0;
    // The anchor lives in the ground body's frame so a held wheel rides a moving ground.
    Vector3 point = w.hit_.point;
    Vector3 local = c.ground ? c.ground->GetTransform().InverseTransformPoint(point) : point;
    if (!w.holding_) {
        w.holdAnchor_ = local;
        c.biasX = c.biasY = 0;
        return;
    }
    Vector3 anchor = c.ground ? c.ground->GetTransform().TransformPoint(w.holdAnchor_) : w.holdAnchor_;
    btVector3 drift = ToBt(point - anchor);
    float dx = drift.dot(c.fwd), dy = drift.dot(c.side);
    if (dx * dx + dy * dy > kAnchorReset * kAnchorReset) {
        w.holdAnchor_ = local;
        dx = dy = 0;
    }
    c.biasX = -kAnchorGain * dx / h;
    c.biasY = -kAnchorGain * dy / h;
}

// Held contacts share the body, so their in-plane rows are coupled and, with four contacts
// locking three planar motions, redundant. Solve them together, in the least-squares sense,
// for the impulses that stop them (relative to the ground, with the step's gravity and
// forces), spread in proportion to each tyre's limit: the least-norm solution weighted by the
// limits, picked by a tiny regularisation. A contact that needs more than its grip ellipse
// slips at its limit, like Coulomb friction, and the others are solved again without it.
// Double precision: the redundancy makes the system singular up to rounding.
void WheelStep::SolveHold(std::vector<WheelContact>& contacts, BodyVelocity& bv) {
    struct D3 {
        double x, y, z;
        D3(const btVector3& v) : x(v.x()), y(v.y()), z(v.z()) {}
        D3(double a, double b, double c) : x(a), y(b), z(c) {}
        double Dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
        D3 Cross(const D3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
        D3 Mul(const D3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    };
    struct Row {
        WheelContact* c;
        bool sideways;
        D3 d, rd, lin, ang;  // direction, rel × d, body velocity change per unit impulse
        double bound, rhs, lambda;
    };
    const D3 lf(bv.linearFactor), af(bv.angularFactor);
    auto invI = [&](const D3& t) {
        D3 r0(bv.invI.getRow(0)), r1(bv.invI.getRow(1)), r2(bv.invI.getRow(2));
        return D3{r0.Dot(t), r1.Dot(t), r2.Dot(t)};
    };
    thread_local std::vector<Row> rows;
    thread_local std::vector<double> A, m, y;
    thread_local std::vector<std::size_t> freeRows;
    rows.clear();
    for (auto& c : contacts) {
        if (!c.hold) continue;
        c.lx = c.ly = 0;
        c.slipping = c.bx <= 0 || c.by <= 0;  // no zero-slip hold without both limits
        const D3 rel(c.rel);
        for (int axis = 0; axis < 2; ++axis) {
            float bound = axis == 0 ? c.bx : c.by;
            if (!(bound > 0)) continue;
            const D3 d(axis == 0 ? c.fwd : c.side);
            float target = d.Dot(D3(c.groundVelocity)) + (axis == 0 ? c.biasX : c.biasY);
            D3 lin = d.Mul(lf);
            lin = {lin.x * bv.invMass, lin.y * bv.invMass, lin.z * bv.invMass};
            rows.push_back(Row{&c, axis == 1, d, rel.Cross(d), lin, invI(rel.Cross(d.Mul(lf))).Mul(af), bound,
                               target - d.Dot(D3(bv.PointVelocity(c.rel))), 0.0});
        }
    }
    const std::size_t n = rows.size();
    if (n == 0) return;
    A.assign(n * n, 0.0);
    double meanDiag = 0, meanBound = 0;
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) A[a * n + b] = rows[a].d.Dot(rows[b].lin) + rows[a].rd.Dot(rows[b].ang);
        meanDiag += A[a * n + a];
        meanBound += rows[a].bound;
    }
    // Bullet's world inverse inertia is symmetric only up to float rounding.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < a; ++b) A[a * n + b] = A[b * n + a] = 0.5 * (A[a * n + b] + A[b * n + a]);
    meanDiag /= static_cast<double>(n);
    meanBound /= static_cast<double>(n);
    if (!(meanDiag > 0)) return;
    const double eps = 1e-4 * meanDiag * meanDiag * meanBound;

    auto isFixed = [](const Row& r) { return r.c->slipping && r.c->bx > 0 && r.c->by > 0; };
    for (std::size_t pass = 0; pass <= n; ++pass) {
        // Free rows F: (A_FF² + ε/bound) λ_F = A_FF (rhs_F − A_F,fixed λ_fixed), by Cholesky.
        freeRows.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (!isFixed(rows[i])) freeRows.push_back(i);
        const std::size_t k = freeRows.size();
        if (k == 0) break;
        thread_local std::vector<double> rhs;
        rhs.assign(k, 0.0);
        for (std::size_t a = 0; a < k; ++a) {
            std::size_t i = freeRows[a];
            rhs[a] = rows[i].rhs;
            for (std::size_t j = 0; j < n; ++j)
                if (isFixed(rows[j])) rhs[a] -= A[i * n + j] * rows[j].lambda;
        }
        m.assign(k * k, 0.0);
        y.assign(k, 0.0);
        for (std::size_t a = 0; a < k; ++a) {
            std::size_t i = freeRows[a];
            for (std::size_t b = 0; b <= a; ++b) {
                std::size_t jb = freeRows[b];
                double sum = 0;
                for (std::size_t c = 0; c < k; ++c) sum += A[i * n + freeRows[c]] * A[freeRows[c] * n + jb];
                m[a * k + b] = sum;
            }
            m[a * k + a] += eps / rows[i].bound;
            for (std::size_t c = 0; c < k; ++c) y[a] += A[i * n + freeRows[c]] * rhs[c];
        }
        for (std::size_t a = 0; a < k; ++a) {
            for (std::size_t b = 0; b <= a; ++b) {
                double sum = m[a * k + b];
                for (std::size_t j = 0; j < b; ++j) sum -= m[a * k + j] * m[b * k + j];
                if (a == b) m[a * k + a] = std::sqrt(std::max(sum, 1e-300));
                else m[a * k + b] = sum / m[b * k + b];
            }
        }
        for (std::size_t a = 0; a < k; ++a) {
            for (std::size_t j = 0; j < a; ++j) y[a] -= m[a * k + j] * y[j];
            y[a] /= m[a * k + a];
        }
        for (std::size_t a = k; a-- > 0;) {
            for (std::size_t j = a + 1; j < k; ++j) y[a] -= m[j * k + a] * y[j];
            y[a] /= m[a * k + a];
        }
        for (std::size_t a = 0; a < k; ++a) rows[freeRows[a]].lambda = y[a];

        // The free contact furthest outside its grip ellipse slips at the limit.
        WheelContact* worst = nullptr;
        double worstQ = 1.0 + 1e-4;
        for (auto& c : contacts) {
            if (!c.hold || c.slipping) continue;
            double q = 0;
            for (const Row& r : rows)
                if (r.c == &c) q += (r.lambda / r.bound) * (r.lambda / r.bound);
            if (q > worstQ) {
                worstQ = q;
                worst = &c;
            }
        }
        if (!worst) break;
        double scale = 1.0 / std::sqrt(worstQ);
        for (Row& r : rows)
            if (r.c == worst) r.lambda *= scale;
        worst->slipping = true;
    }
    for (const Row& r : rows) {
        float l = static_cast<float>(r.lambda);
        (r.sideways ? r.c->ly : r.c->lx) = l;
        bv.Apply((r.sideways ? r.c->side : r.c->fwd) * l, r.c->rel);
    }
}

// A contact whose hold slipped: the wheel rolls with the ground when the brake let go, stays
// locked when the tyre did; slips from what is left of the contact's motion.
void WheelStep::Slip(WheelCollider& w, const WheelContact& c, const BodyVelocity& bv) {
    btVector3 v = bv.PointVelocity(c.rel) - c.groundVelocity;
    float vx = v.dot(c.fwd), vy = v.dot(c.side);
    const float muF = w.forward_.extremumValue * w.forward_.stiffness;
    bool brakeLimited = w.brakeTorque_ / w.radius_ + kRollingHold * c.Fs < muF * c.Fs;
    w.omega_ = brakeLimited ? vx / w.radius_ : 0.0f;
    float wr = w.omega_ * w.radius_;
    w.hit_.forwardSlip = (wr - vx) / std::max({std::fabs(vx), std::fabs(wr), kVelocityFloor});
    w.hit_.sidewaysSlip = vy / std::max(std::fabs(vx), kVelocityFloor);
}

void WheelCollider::SimulateBody(PhysicsWorld& pw, Rigidbody& body, float h) {
    btRigidBody& rb = *body.body_;
    int grounded = 0;
    for (WheelCollider* wc : body.wheels_) {
        if (!wc->IsActiveAndEnabled()) {
            wc->grounded_ = false;
            wc->holding_ = false;
            continue;
        }
        if (wc->motorTorque_ != 0.0f && !rb.isActive()) rb.activate(true);
        wc->Cast(pw);
        if (wc->grounded_) ++grounded;
    }

    thread_local std::vector<WheelContact> contacts;
    contacts.clear();
    BodyVelocity bv = BodyVelocity::Of(rb);
    const float speed = bv.v.length();
    const int N = std::max(1, speed < body.substepThreshold_ ? body.substepsBelow_ : body.substepsAbove_);
    for (WheelCollider* wc : body.wheels_) {
        if (!wc->IsActiveAndEnabled()) continue;
        if (!wc->grounded_) {
            wc->Airborne(h);
            wc->lastCompression_ = 0;
            wc->holding_ = false;
            continue;
        }
        contacts.emplace_back();
        WheelStep::Prepare(*wc, bv, h, grounded, contacts.back());
    }

    // The step's velocity as Bullet will see it before its own contacts: gravity, forces
    // added for this step and the impulses of suspensions and rolling tyres.
    if (bv.invMass > 0) {
        bv.v += (rb.getGravity() * bv.linearFactor + rb.getTotalForce() * bv.invMass) * h;
        bv.w += bv.invI * rb.getTotalTorque() * h;
    }
    for (auto& c : contacts) {
        WheelCollider& wc = *c.wheel;
        bv.Apply(ToBt(wc.up_) * (c.Fs * h), c.rel);
        c.hold = WheelStep::WantsHold(wc, c);
        if (c.hold) {
            WheelStep::Anchor(wc, c, h);
            continue;
        }
        WheelStep::Tyre(wc, c, h, N);
        bv.Apply((c.fwd * c.Fx + c.side * c.Fy) * h, c.relForce);
    }
    bool slipped = false;
    if (std::any_of(contacts.begin(), contacts.end(), [](const WheelContact& c) { return c.hold; }))
        WheelStep::SolveHold(contacts, bv);

    for (auto& c : contacts) {
        WheelCollider& wc = *c.wheel;
        wc.holding_ = c.hold && !c.slipping;
        if (wc.holding_) {
            wc.omega_ = 0.0f;
            wc.hit_.forwardSlip = 0.0f;
            wc.hit_.sidewaysSlip = 0.0f;
        } else if (c.hold) {
            WheelStep::Slip(wc, c, bv);
            slipped = true;
        }
        wc.spin_ = std::fmod(wc.spin_ + wc.omega_ * h * Mathf::Rad2Deg, 360.0f);
    }
    if (slipped && !rb.isActive()) rb.activate(true);
    if (!rb.isActive()) return;  // a sleeping body stays put
    for (auto& c : contacts) {
        btVector3 js = ToBt(c.wheel->up_) * (c.Fs * h);
        btVector3 jt = c.hold ? c.fwd * c.lx + c.side * c.ly : (c.fwd * c.Fx + c.side * c.Fy) * h;
        const btVector3& at = c.hold ? c.rel : c.relForce;
        rb.applyImpulse(js, c.rel);
        rb.applyImpulse(jt, at);
        if (c.ground && !c.ground->IsKinematic()) {
            btRigidBody& gb = *PhysicsAccess::Body(*c.ground);
            btVector3 gcom = gb.getCenterOfMassPosition() - bv.com;
            gb.applyImpulse(-js, c.rel - gcom);
            gb.applyImpulse(-jt, at - gcom);
            gb.activate(true);
        }
    }
}

}  // namespace platform
