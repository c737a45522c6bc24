#pragma once
// A level's track as content/levels/<scene>.json describes it: the road and
// the pieces along it. The track runs along +z from the start line at 0.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"

namespace Game {

struct TrackPiece {
    enum class Type { Ramp, Jump, Containers, Wall, Barrels, Boxes, Crossbar, Checkpoint,
                      // Track life (game/track): coins, breakable props, water, the train, moving obstacles.
                      Coins, Crates, Fence, Sign, Water, Train, Spinner, Mannequins, SwingGate, Slingshot,
                      // A tyre wall across a verge, from the road's edge to the barrier.
                      Tyres };
    Type type = Type::Ramp;
    float z = 0.0f;        // where the piece starts along the track
    float x = 0.0f;        // sideways offset of its centre, + right
    float width = 8.0f;    // across the road
    float length = 12.0f;  // ramps and jumps: the climb
    float height = 1.5f;   // ramps, jumps, walls; crossbars: the bar's height
    float gap = 16.0f;     // jumps: flat ground between take-off and landing
    int count = 6;         // barrels, boxes
    int columns = 2;       // containers across, wall bricks per row come from width
    int layers = 1;        // containers stacked
    int rows = 1;          // containers one behind the other
    // Trains: sets off once the player's car is this far before the crossing (m); 0 at the start.
    float approach = 0.0f;
    // Tyres: -1 the left verge, 1 the right, 0 both.
    int side = 0;

    // Jumps: the landing's near face, the take-off's lip being at z + length.
    float LandingZ() const { return z + length + gap; }
    // Jumps: the landing falls from 0.85 height to the road over this length past its 2 m top.
    float LandingSlope() const { return height * 10.0f; }
};

// A stretch of road where the rivals' drivers hold a speed or may boost.
struct AIZone {
    float z = 0.0f;         // where it starts along the track
    float length = 20.0f;
    float x = 0.0f;         // sideways offset of its centre
    float width = 0.0f;     // across the road; 0 for the whole road
    float speedKmh = 0.0f;  // the most a rival drives inside; 0 for no limit
    float boost = 0.0f;     // chance a rival boosts on entering, 0 to 1
};

struct LevelTrack {
    std::string scene;
    // The place the level is set in: content/themes/<theme>.json.
    std::string theme = "proving_ground";
    float roadWidth = 14.0f;
    // The hint arrow shows below this speed on a damaged car (km/h).
    float minSpeedToShowFinish = 20.0f;
    bool enableRamp = true;
    bool enableRampShortRoad = true;
    std::vector<TrackPiece> pieces;
    std::vector<AIZone> aiZones;

    static std::optional<LevelTrack> FromJson(const platform::JsonValue& json, const std::string& source,
                                              std::vector<std::string>* errors = nullptr);
    // content/levels/<scene>.json; nullopt (errors naming file and field logged) when bad.
    static std::optional<LevelTrack> Load(std::string_view scene);
    static std::optional<TrackPiece::Type> TypeFromString(std::string_view name);
};

}  // namespace Game
