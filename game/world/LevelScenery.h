#pragma once
// Everything around a level's track that is not in its way: sky, sun and fog,
// the ground out to the horizon (or the water under a pier), the road with its
// markings, what bounds it, and the theme's scenery along it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/LevelTheme.h"
#include "platform/render/Material.h"

namespace Game {

class TrackBuilder;

// The stretch of road a level is built on, in track coordinates.
struct RoadSpan {
    float halfWidth = 7.0f;
    float startZ = -40.0f;
    float endZ = 400.0f;
};

// Where a car stops being on the track: past `halfWidth` across or below `minY`.
struct TrackLimits {
    float halfWidth = 10.0f;
    float minY = -1.5f;
};

class LevelScenery {
public:
    LevelScenery(const LevelTheme& theme, RoadSpan span);

    // Sun, ambient, sky and fog of the theme.
    void Light() const;
    // The ground or water around the track, the road and its markings, the bounds
    // along both sides and across both ends, and the theme's props.
    void Build(TrackBuilder& b);

    TrackLimits Limits() const;
    // Inner face of the bounds, from the centre line.
    float BoundHalfWidth() const;

    // Road surface with its made-in-code texture (shared with the finish ramp's approach).
    const std::shared_ptr<platform::Material>& RoadPaint() const { return road_; }

    // Height of the ground around the track at (x, z), 0 on the flat round the road.
    float GroundHeight(float x, float z) const;

    // A tyre wall across the verge from the road's edge to the bounds, `length` from z,
    // on side -1 (left), 1 (right) or 0 (both); built with the rest at Build().
    void CloseVerge(float z, float length, int side);

private:
    std::shared_ptr<platform::Material> Paint(platform::Color c, const char* name, float smoothness = 0.2f);
    void Ground();
    void Water(TrackBuilder& b);
    void Road(TrackBuilder& b);
    void Barriers(TrackBuilder& b);
    void Pier(TrackBuilder& b);
    void Canyon(TrackBuilder& b);
    void Props(TrackBuilder& b);
    void Prop(TrackBuilder& b, const ThemeProp& prop, float z, int side);
    void TyreWall(TrackBuilder& b, float z, float length, int side);

    struct Closure {
        float z, length;
        int side;
    };
    std::vector<Closure> closures_;

    const LevelTheme& theme_;
    RoadSpan span_;
    std::shared_ptr<platform::Material> road_;
    std::map<std::string, std::shared_ptr<platform::Material>> paints_;  // by name: batches share them
};

}  // namespace Game
