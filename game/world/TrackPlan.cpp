#include "game/world/TrackPlan.h"

#include <algorithm>
#include <cmath>

namespace Game {

using Type = TrackPiece::Type;

namespace {

// Half a car's width and some room either side of it.
constexpr float kClearance = 1.4f;
// Metres before an obstacle by which the car is on its line.
constexpr float kLead = 22.0f;
constexpr float kRampSpeed = 12.0f;      // kickers: a hop, not a flight
constexpr float kSoftSpeed = 15.0f;      // boxes and barrels driven through
constexpr float kHardSpeed = 9.0f;       // a wall with no way round: push through
constexpr float kFinishSpeed = 16.0f;    // up the finish ramp
constexpr float kSideStepSpeed = 19.0f;  // weaving between stacks

struct Interval {
    float a, b;
};

// What a piece puts in the way; ramps and jumps are driven over, checkpoints through.
std::vector<TrackPlan::Footprint> FootprintsOf(const TrackPiece& p) {
    switch (p.type) {
    case Type::Containers: {
        const float half = static_cast<float>(p.columns) * 2.54f * 0.5f;
        return {{p.x - half, p.x + half, p.z, p.z + static_cast<float>(p.rows) * 6.26f, true}};
    }
    case Type::Wall: return {{p.x - p.width * 0.5f, p.x + p.width * 0.5f + 0.5f, p.z - 0.25f, p.z + 0.25f, true}};
    case Type::Barrels: return {{p.x - p.width * 0.5f - 0.3f, p.x + p.width * 0.5f + 0.3f, p.z - 0.3f, p.z + p.length + 0.3f, false}};
    case Type::Boxes: {
        const float across = std::max(1.0f, std::floor(p.width / 0.84f)) * 0.84f;
        return {{p.x - across * 0.5f, p.x + across * 0.5f, p.z - 0.4f, p.z + 0.4f, false}};
    }
    case Type::Crossbar: {
        // The posts; the bar between them is knocked off by a tall car.
        const float in = p.width * 0.5f + 0.05f, out = p.width * 0.5f + 0.35f;
        return {{p.x - out, p.x - in, p.z - 0.15f, p.z + 0.15f, true}, {p.x + in, p.x + out, p.z - 0.15f, p.z + 0.15f, true}};
    }
    // Breakable props and mannequins are driven through; coins, water and the crossing along.
    case Type::Crates: return {{p.x - p.width * 0.5f - 0.6f, p.x + p.width * 0.5f + 0.6f, p.z - 0.6f, p.z + 0.6f, false}};
    case Type::Fence: return {{p.x - p.width * 0.5f, p.x + p.width * 0.5f, p.z - 0.1f, p.z + 0.1f, false}};
    case Type::Sign: return {{p.x - 0.9f, p.x + 0.9f, p.z - 0.1f, p.z + 0.1f, false}};
    case Type::Mannequins: return {{p.x - p.width * 0.5f - 0.3f, p.x + p.width * 0.5f + 0.3f, p.z - 0.2f, p.z + 0.2f, false}};
    case Type::Spinner:
        return {{p.x - 0.2f, p.x + 0.2f, p.z - 0.2f, p.z + 0.2f, true},
                {p.x - p.width * 0.5f, p.x + p.width * 0.5f, p.z - p.width * 0.5f, p.z + p.width * 0.5f, false}};
    case Type::SwingGate: return {{p.x - 0.2f, p.x + 0.2f, p.z - 0.2f, p.z + 0.2f, true}};
    default: return {};
    }
}

// Free stretches across [lo, hi] for the car's centre once `blocked` (each
// widened by the clearance) is taken out.
std::vector<Interval> FreeAcross(float lo, float hi, std::vector<Interval> blocked) {
    std::sort(blocked.begin(), blocked.end(), [](const Interval& l, const Interval& r) { return l.a < r.a; });
    std::vector<Interval> free;
    float at = lo;
    for (const auto& b : blocked) {
        const float a = b.a - kClearance, e = b.b + kClearance;
        if (a > at) free.push_back({at, std::min(a, hi)});
        at = std::max(at, e);
        if (at >= hi) break;
    }
    if (at < hi) free.push_back({at, hi});
    free.erase(std::remove_if(free.begin(), free.end(), [](const Interval& i) { return i.b <= i.a; }), free.end());
    return free;
}

// The point of the free stretches nearest to `preferred`.
bool Nearest(const std::vector<Interval>& free, float preferred, float& x) {
    bool found = false;
    float best = 0.0f;
    for (const auto& i : free) {
        const float c = std::clamp(preferred, i.a, i.b);
        if (!found || std::fabs(c - preferred) < std::fabs(best - preferred)) best = c;
        found = true;
    }
    if (found) x = best;
    return found;
}

}  // namespace

float TrackPlan::JumpSpeed(float height, float length, float gap) {
    // Aim the car's centre a third of the way down the landing's slope.
    const float theta = std::atan2(height, std::max(length, 0.1f));
    const float slope = height * 10.0f;
    const float d = gap + 2.0f + slope * 0.3f;
    const float landY = height * 0.85f * 0.7f;
    const float c = std::cos(theta);
    const float denom = 2.0f * c * c * (height - landY + d * std::tan(theta));
    if (denom <= 0.0f) return 10.0f;
    return std::sqrt(9.81f * d * d / denom);
}

TrackPlan TrackPlan::Make(const LevelTrack& track, float finishZ) {
    TrackPlan plan;
    plan.roadHalfWidth = track.roadWidth * 0.5f;
    const float lo = -plan.roadHalfWidth + kClearance * 0.8f, hi = plan.roadHalfWidth - kClearance * 0.8f;

    std::vector<TrackPiece> pieces = track.pieces;
    std::sort(pieces.begin(), pieces.end(), [](const TrackPiece& a, const TrackPiece& b) { return a.z < b.z; });
    for (const auto& p : pieces)
        for (const auto& f : FootprintsOf(p)) plan.footprints.push_back(f);

    plan.line.push_back({-50.0f, 0.0f});
    float current = 0.0f;
    auto keep = [&](float z, float x) {
        // A later piece that needs an earlier line wins over what was held.
        while (!plan.line.empty() && plan.line.back().z >= z) plan.line.pop_back();
        plan.line.push_back({z, x});
        current = x;
    };

    for (const auto& p : pieces) {
        if (p.type == Type::Checkpoint) continue;
        // Nothing in the way (coins, water, a level crossing): the line goes on.
        if (p.type != Type::Ramp && p.type != Type::Jump && FootprintsOf(p).empty()) continue;
        if (p.type == Type::Ramp || p.type == Type::Jump) {
            const float x = std::clamp(p.x, lo, hi);
            const float end = p.type == Type::Jump ? p.LandingZ() + 2.0f + p.LandingSlope() : p.z + p.length + 1.5f;
            keep(p.z - kLead, x);
            keep(end + 4.0f, x);
            const float speed = p.type == Type::Jump ? JumpSpeed(p.height, p.length, p.gap) : kRampSpeed;
            // A long jump wants more run-up speed than the cruise.
            plan.cruiseSpeed = std::max(plan.cruiseSpeed, speed);
            plan.stretches.push_back({p.z - 6.0f, p.z + p.length, speed, true});
            // Wheel straight until the car has settled after landing.
            plan.stretches.push_back({p.z - 6.0f, end + 12.0f, 1e9f, true});
            continue;
        }
        // Everything in the way around this piece's stretch of road.
        auto mine = FootprintsOf(p);
        float z0 = 1e9f, z1 = -1e9f;
        for (const auto& f : mine) z0 = std::min(z0, f.z0), z1 = std::max(z1, f.z1);
        std::vector<Interval> hard, all;
        for (const auto& f : plan.footprints) {
            if (f.z1 < z0 - 1.0f || f.z0 > z1 + 1.0f) continue;
            all.push_back({f.x0, f.x1});
            if (f.hard) hard.push_back({f.x0, f.x1});
        }
        float x = current;
        float speed = kSideStepSpeed;
        if (!Nearest(FreeAcross(lo, hi, all), current, x)) {
            if (Nearest(FreeAcross(lo, hi, hard), current, x)) {
                speed = kSoftSpeed;  // through the loose things
            } else {
                x = std::clamp(current, lo, hi);
                speed = kHardSpeed;  // no way round: slow, and shove
            }
        }
        keep(z0 - kLead, x);
        keep(z1 + 3.0f, x);
        plan.stretches.push_back({z0 - 4.0f, z1 + 1.0f, speed, false});
    }
    // Centred and straight up the finish ramp.
    keep(finishZ - 45.0f, 0.0f);
    keep(finishZ + 200.0f, 0.0f);
    plan.stretches.push_back({finishZ - 24.0f, finishZ + 200.0f, kFinishSpeed, true});
    return plan;
}

float TrackPlan::XAt(float z) const {
    if (line.empty()) return 0.0f;
    if (z <= line.front().z) return line.front().x;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (z > line[i].z) continue;
        const Waypoint& a = line[i - 1];
        const Waypoint& b = line[i];
        const float span = b.z - a.z;
        return span > 1e-4f ? a.x + (b.x - a.x) * (z - a.z) / span : b.x;
    }
    return line.back().x;
}

float TrackPlan::SpeedAt(float z, float decel) const {
    float v = cruiseSpeed;
    for (const auto& s : stretches) {
        if (z > s.to) continue;
        const float ahead = std::max(0.0f, s.from - z);
        v = std::min(v, std::sqrt(s.speed * s.speed + 2.0f * decel * ahead));
    }
    return v;
}

bool TrackPlan::StraightAt(float z) const {
    for (const auto& s : stretches)
        if (s.straight && z >= s.from && z <= s.to) return true;
    return false;
}

}  // namespace Game
