// Parts on hinges: doors (with their windows and mirrors), hood, trunk or
// tailgate or rear doors, and the bumpers.
#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::GameObject;
using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Taken off each edge, so two leaves that meet are 1 cm apart.
constexpr float kGap = 0.005f;  // shut-line gap around an opening

// Averages the vertices, so densely gridded areas weigh more. That is good enough for telling
// which side of the hinge the part lies on. An empty mesh skips the division by zero.
Vector3 Centre(const PanelMeshBuilder& mesh) {
    Vector3 c;
    for (const Vector3& v : mesh.Vertices()) c += v;
    return mesh.Empty() ? c : c / static_cast<float>(mesh.VertexCount());
}

// Uses the bounding box of the face seen along `dropAxis`, so curves and window holes are ignored.
// A door 1.0 m long and 0.6 m high, with X dropped, gives 0.6.
float Area(const PanelMeshBuilder& mesh, Vector3 dropAxis) {
    Vector3 lo = mesh.Vertices().empty() ? Vector3::zero : mesh.Vertices().front(), hi = lo;
    for (const Vector3& v : mesh.Vertices()) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    const Vector3 size = hi - lo;
    if (dropAxis.x != 0) return size.y * size.z;
    if (dropAxis.y != 0) return size.x * size.z;
    return size.x * size.y;
}

struct Hinge {
    CarPartKind kind;
    CarSide side;
    bool front;
    std::string name;
    Vector3 anchor;
    // Either direction along the hinge line will do, because AddHinged picks the sign.
    Vector3 axis;
    // Only the sign of its dot product with the trial movement is used, so it need not have unit
    // length.
    Vector3 opens;      // where the part's middle moves as it opens
    Vector3 faceAxis;   // the part's thin direction, for its mass
    float maxAngle;
    float massPerArea;  // kg per square metre of face
};

// Makes the part's object at its hinge, orients the axis so a positive turn
// opens it, and records it.
GameObject& AddHinged(CarModelContext& ctx, const Hinge& h, PanelMeshBuilder& mesh,
                      std::shared_ptr<platform::Material> material) {
    const Vector3 arm = Centre(mesh) - h.anchor;
    Vector3 axis = h.axis.Normalized();
    const Vector3 moved = Quaternion::AngleAxis(10.0f, axis) * arm - arm;
    if (Vector3::Dot(moved, h.opens) < 0) axis = -axis;
    const float mass = Mathf::Clamp(Area(mesh, h.faceAxis) * h.massPerArea, 3.0f, 45.0f);
    GameObject& o = ctx.AddObject(h.name, *ctx.body, h.anchor);
    ctx.AddMesh(o, mesh, h.anchor, std::move(material), true);
    CarHingedPart part;
    part.kind = h.kind;
    part.side = h.side;
    part.front = h.front;
    part.name = h.name;
    part.transform = &o.GetTransform();
    part.mesh = ctx.LastFilter();
    part.anchor = h.anchor;
    part.axis = axis;
    part.minAngle = 0.0f;
    part.maxAngle = h.maxAngle;
    part.mass = mass;
    ctx.parts.hinged.push_back(part);
    return o;
}

// A glass pane between four corners (model space), `inward` the way its
// thickness goes; a child of `parent` whose origin is `parentOrigin`.
void AddPane(CarModelContext& ctx, CarGlassKind kind, CarSide side, const std::string& name,
             platform::Transform& parent, Vector3 parentOrigin, Vector3 p00, Vector3 p10, Vector3 p01, Vector3 p11,
             Vector3 inward) {
    PanelMeshBuilder m;
    const float t = ctx.layout.glassThickness;
    m.AddBox(2, 2, 1, [&](float u, float v, float w) {
        const Vector3 a = Vector3::LerpUnclamped(p00, p10, u), b = Vector3::LerpUnclamped(p01, p11, u);
        return Vector3::LerpUnclamped(a, b, v) + inward * (t * w);
    });
    const Vector3 origin = (p00 + p11) * 0.5f;
    GameObject& o = ctx.AddObject(name, parent, origin, parentOrigin);
    auto& r = ctx.AddMesh(o, m, origin, ctx.materials.glass, true, CarShade::None);
    r.castShadows = false;
    ctx.parts.glass.push_back({kind, side, name, &o.GetTransform(), &r});
}

}  // namespace

void AddSideGlass(CarModelContext& ctx, CarSide side, const std::string& name, platform::Transform& parent,
                  Vector3 parentOrigin, float zRear, float zFront) {
    const CarBodyLayout& L = ctx.layout;
    const float belt = ctx.plan.cabin.beltHeight;
    const float sx = side == CarSide::Left ? -1.0f : 1.0f;
    if (zFront - zRear < 0.06f) return;
    PanelMeshBuilder m;
    const int cells = CellsFor(zFront - zRear, 0.15f, 2);
    m.AddBox(cells, 2, 1, [&](float u, float v, float w) {
        const float z = zRear + (zFront - zRear) * u;
        const float top = std::max(L.GreenhouseTop(z) - 0.02f, belt + 0.03f);
        const float y = belt - 0.01f + (top - belt + 0.01f) * v;
        return Vector3{sx * (L.GlassX(y) - L.glassThickness * w), y, z};
    });
    const Vector3 origin{sx * L.GlassX(belt), belt, (zRear + zFront) * 0.5f};
    GameObject& o = ctx.AddObject(name, parent, origin, parentOrigin);
    auto& r = ctx.AddMesh(o, m, origin, ctx.materials.glass, true, CarShade::None);
    r.castShadows = false;
    ctx.parts.glass.push_back({CarGlassKind::SideWindow, side, name, &o.GetTransform(), &r});
}

namespace {

void BuildDoors(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    const float belt = s.cabin.beltHeight;
    struct Span { float zRear, zFront; bool front; };
    std::vector<Span> spans;
    if (s.doorCount == 4) {
        spans.push_back({L.zDoorSplit + kGap, L.zDoorFront - kGap, true});
        spans.push_back({L.zDoorRear + kGap, L.zDoorSplit - kGap, false});
    } else {
        spans.push_back({L.zDoorRear + kGap, L.zDoorFront - kGap, true});
    }
    for (CarSide side : {CarSide::Left, CarSide::Right}) {
        const float sx = side == CarSide::Left ? -1.0f : 1.0f;
        const char* tag = side == CarSide::Left ? "L" : "R";
        for (const Span& d : spans) {
            PanelMeshBuilder m;
            m.AddBox(CellsFor(d.zFront - d.zRear, ctx.spacing, 2), CellsFor(belt - L.sillY, ctx.spacing, 2), 1,
                     [&](float u, float v, float w) {
                         const float z = d.zRear + (d.zFront - d.zRear) * u;
                         const float y = L.sillY + (belt - L.sillY) * v;
                         // A slight outward bow along the height.
                         const float bow = 0.018f * (1.0f - std::sin(Mathf::PI * v));
                         return Vector3{sx * (L.HalfWidth(z) - bow - L.doorThickness * w), y, z};
                     });
            const Vector3 anchor{sx * L.HalfWidth(d.zFront), (L.sillY + belt) * 0.5f, d.zFront};
            const std::string name = std::string(d.front ? "Door_Front" : "Door_Rear") + tag;
            GameObject& door = AddHinged(ctx, {CarPartKind::Door, side, d.front, name, anchor, Vector3::up,
                                               Vector3{sx, 0, 0}, Vector3::right, 70.0f, 22.0f},
                                         m, ctx.materials.paint);
            platform::Transform& t = door.GetTransform();
            // The door's window goes with it.
            const float glassFront = d.front && L.zCowl - d.zFront < 0.05f ? L.zCowl - L.pillarWidth * 0.5f
                                                                            : d.zFront - L.pillarWidth * 0.5f;
            const float glassRear = std::max(d.zRear + L.pillarWidth * 0.5f, L.zRearWindowBase + L.pillarWidth * 0.5f);
            AddSideGlass(ctx, side, std::string("Glass_") + name, t, anchor, glassRear, std::min(glassFront, d.zFront));
            // Handle, and on the front doors a mirror.
            PanelMeshBuilder handle;
            handle.AddBlock({sx * (L.HalfWidth(d.zRear) + 0.004f), belt - 0.09f, d.zRear + 0.13f}, {0.014f, 0.025f, 0.12f});
            // Handles and mirrors are too small for the sun's shadow map: no caster draws.
            ctx.AddMesh(ctx.AddObject("Handle", t, anchor, anchor), handle, anchor, ctx.materials.chrome, false)
                .castShadows = false;
            if (d.front) {
                PanelMeshBuilder mirror;
                const float zm = d.zFront - 0.12f;
                const float x = L.HalfWidth(zm);
                mirror.AddBeam({sx * (x - 0.02f), belt + 0.03f, zm}, {sx * (x + 0.07f), belt + 0.05f, zm},
                               Vector3::up, 0.03f, 0.03f);
                mirror.AddBlock({sx * (x + 0.10f), belt + 0.07f, zm - 0.01f}, {0.12f, 0.085f, 0.05f});
                ctx.AddMesh(ctx.AddObject("Mirror", t, anchor, anchor), mirror, anchor, ctx.materials.trim, false)
                    .castShadows = false;
            }
        }
    }
}

// A lid lying on the body between z0 (rear) and z1 (front), its top on
// `line`, its free end rounded in plan ("front" or rear).
PanelMeshBuilder LidMesh(CarModelContext& ctx, float z0, float z1, float (CarBodyLayout::*line)(float) const,
                         float thickness, bool roundFront, float cornerRadius) {
    const CarBodyLayout& L = ctx.layout;
    const float midZ = (z0 + z1) * 0.5f, halfLen = (z1 - z0) * 0.5f;
    float maxW = 0;
    // This width only sets the number of cells across, so a peak missed between the 5 cm samples
    // changes the grid density and not the shape.
    for (float z = z0; z <= z1; z += 0.05f) maxW = std::max(maxW, L.HalfWidth(z));
    PanelMeshBuilder m;
    m.AddBox(CellsFor(2 * maxW, ctx.spacing, 2), 1, CellsFor(z1 - z0, ctx.spacing, 2), [&](float u, float v, float w) {
        float pz = (2 * w - 1) * halfLen;
        // Each row takes its own body width less 12 mm, so the lid tapers with the car. The value
        // is kept through the rounding below, where it also scales the crown.
        const float hw = L.HalfWidth(midZ + pz) - 0.012f;
        float px = (2 * u - 1) * hw;
        // Rounds only the half at the free end, leaving the hinge end square against the body.
        if ((pz > 0) == roundFront) RoundCorner(px, pz, hw, halfLen, cornerRadius);
        const float a = px / hw;
        // Height is read after the rounding, at the point's final z, so folded corners still lie
        // on the line. The crown drops with the square of the distance from the middle: 4.25 mm
        // halfway out and 17 mm at the edge.
        const float top = (L.*line)(midZ + pz) - 0.017f * a * a;
        return Vector3{px, top - thickness * (1 - v), midZ + pz};
    });
    return m;
}

void BuildHood(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    PanelMeshBuilder m =
        LidMesh(ctx, L.zCowl + kGap, L.zFrontFace - 0.01f, &CarBodyLayout::HoodLine, L.hoodThickness, true, 0.12f);
    // The hinge lies at the cowl, 5 mm behind the hood's rear edge and halfway through its
    // thickness. The hood reaches forward from it, so AddHinged turns the axis round to make the
    // front lift.
    const Vector3 anchor{0, L.HoodLine(L.zCowl) - L.hoodThickness * 0.5f, L.zCowl};
    AddHinged(ctx, {CarPartKind::Hood, CarSide::Centre, true, "Hood", anchor, Vector3::right, Vector3::up, Vector3::up,
                    60.0f, 9.0f},
              m, ctx.materials.paint);
}

void AddWing(CarModelContext& ctx, platform::Transform& trunk, Vector3 trunkOrigin) {
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    PanelMeshBuilder m;
    const float zc = L.zRearFace + 0.2f;
    const float deck = L.DeckLine(zc);
    // Takes the lower of two heights: on a car 1.20 m high with the deck at 0.95, the roof limit
    // of 1.17 wins over 1.25.
    const float y = std::min(s.height - 0.03f, deck + 0.30f);
    const float span = L.HalfWidth(zc) * 0.88f;
    const Quaternion tilt = Quaternion::Euler(-8.0f, 0, 0);
    m.AddBox(CellsFor(2 * span, 0.2f, 2), 1, 2, [&](float u, float v, float w) {
        return Vector3{(2 * u - 1) * span, y, zc} + tilt * Vector3{0, (v - 0.5f) * 0.035f, (w - 0.5f) * 0.30f};
    });
    for (int sx = -1; sx <= 1; sx += 2) {
        m.AddBlock({sx * (span + 0.01f), y - 0.02f, zc}, {0.02f, 0.16f, 0.36f});
        // The struts begin 1 cm below the deck line and end 1 cm below the wing's centre, so both
        // ends are sunk in and show no gap.
        m.AddBeam({sx * span * 0.6f, deck - 0.01f, zc + 0.04f}, {sx * span * 0.6f, y - 0.01f, zc}, Vector3::forward,
                  0.12f, 0.025f);
    }
    // Hung under the trunk lid, so it swings and comes off with it.
    ctx.AddMesh(ctx.AddObject("Wing", trunk, trunkOrigin, trunkOrigin), m, trunkOrigin, ctx.materials.trim, false);
}

void BuildTrunk(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const float z1 = L.zRearWindowBase - kGap;
    PanelMeshBuilder m = LidMesh(ctx, L.zRearFace + 0.01f, z1, &CarBodyLayout::DeckLine, L.lidThickness, false, 0.1f);
    // The hinge is on the lid's front edge, below the rear window, so the rear end lifts.
    const Vector3 anchor{0, L.DeckLine(z1) - L.lidThickness * 0.5f, z1};
    GameObject& trunk = AddHinged(ctx, {CarPartKind::Trunk, CarSide::Centre, true, "Trunk", anchor, Vector3::right,
                                        Vector3::up, Vector3::up, 70.0f, 9.0f},
                                  m, ctx.materials.paint);
    if (ctx.plan.rearWing) AddWing(ctx, trunk.GetTransform(), anchor);
}

// One leaf of an upright rear opening, x from x0 to x1 (x0 < x1): a panel
// below the belt and a frame round its window above it.
void AddRearLeaf(CarModelContext& ctx, PanelMeshBuilder& m, float x0, float x1, float yBottom, bool outerLeft,
                 bool outerRight) {
    const CarBodyLayout& L = ctx.layout;
    const float belt = ctx.plan.cabin.beltHeight;
    const float t = L.doorThickness;
    const float zFace = L.zRearFace;
    // How much the glass narrows from belt to roof. With half widths of 0.70 and 0.56 it is 0.8.
    const float scaleTop = L.GlassX(L.roofEdgeY) / L.GlassX(belt);
    m.AddBox(CellsFor(x1 - x0, ctx.spacing, 2), CellsFor(belt - yBottom, ctx.spacing, 2), 1,
             [&](float u, float v, float w) {
                 // The panel runs 2 cm past the belt, where the window frame starts, so the two
                 // overlap. Its thickness goes rearwards from the rear face.
                 return Vector3{x0 + (x1 - x0) * u, yBottom + (belt + 0.02f - yBottom) * v, zFace - t * w};
             });
    // Maps an upright x, y onto the leaning frame. From belt to roof edge it slides z towards the
    // roof's rear end and scales x, so with a ratio of 0.8 an x of 0.6 becomes 0.54 halfway up and
    // 0.48 at the top. Half the thickness is taken off because beams are placed by their centre
    // line.
    auto back = [&](float x, float y) {
        const float k = Mathf::Clamp01((y - belt) / (L.roofEdgeY - belt));
        const float z = zFace + (L.zRoofRear - zFace) * k - t * 0.5f;
        return Vector3{x * (1.0f + (scaleTop - 1.0f) * k), y, z};
    };
    const float rail = 0.07f;
    const int cells = CellsFor(L.roofEdgeY - belt, ctx.spacing, 2);
    // Outer edges get a 7 cm post and edges that meet another leaf a 4 cm one. The window insets
    // in BuildUprightRear use the same numbers, so change them together.
    if (outerLeft) m.AddBeam(back(x0 + rail * 0.5f, belt), back(x0 + rail * 0.5f, L.roofEdgeY - 0.02f), Vector3::right, rail, t, cells);
    if (outerRight) m.AddBeam(back(x1 - rail * 0.5f, belt), back(x1 - rail * 0.5f, L.roofEdgeY - 0.02f), Vector3::right, rail, t, cells);
    if (!outerLeft) m.AddBeam(back(x0 + 0.02f, belt), back(x0 + 0.02f, L.roofEdgeY - 0.02f), Vector3::right, 0.04f, t, cells);
    if (!outerRight) m.AddBeam(back(x1 - 0.02f, belt), back(x1 - 0.02f, L.roofEdgeY - 0.02f), Vector3::right, 0.04f, t, cells);
    m.AddBeam(back(x0, L.roofEdgeY - 0.04f), back(x1, L.roofEdgeY - 0.04f), Vector3::up, 0.06f, t,
              CellsFor(x1 - x0, ctx.spacing, 2));
}

void BuildUprightRear(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    const float belt = s.cabin.beltHeight;
    // The narrower of the body and the glass at belt height sets the half width, so the leaf fits
    // both the panel below and the frame above.
    const float hw = std::min(L.HalfWidth(L.zRearFace) - 0.02f, L.GlassX(belt) + 0.01f);
    const float yBottom = L.bumperTop + 0.16f;
    const float yMid = (yBottom + L.roofEdgeY) * 0.5f;
    const float zHinge = L.zRearFace - L.doorThickness;
    // Repeats the lean and narrowing of AddRearLeaf so the pane lies within its frame. With the
    // belt at 1.1 and the roof edge at 1.8, the top at 1.73 has kt = 0.9, and a width ratio of 0.8
    // gives sTop = 0.82.
    auto window = [&](platform::Transform& leaf, Vector3 origin, float x0, float x1, CarSide side, const std::string& name) {
        const float k = L.GlassX(L.roofEdgeY) / L.GlassX(belt);
        const float zTop = L.zRoofRear - L.doorThickness * 0.5f, zBot = L.zRearFace - L.doorThickness * 0.5f;
        const float yTop = L.roofEdgeY - 0.07f, yBot = belt + 0.02f;
        const float kt = Mathf::Clamp01((yTop - belt) / (L.roofEdgeY - belt));
        const float zt = zBot + (zTop - zBot) * kt;
        const float sTop = 1.0f + (k - 1.0f) * kt;
        AddPane(ctx, CarGlassKind::RearWindow, side, name, leaf, origin, {x0, yBot, zBot}, {x1, yBot, zBot},
                {x0 * sTop, yTop, zt}, {x1 * sTop, yTop, zt}, Vector3::forward);
    };
    if (s.rearOpening == RearOpening::BarnDoors) {
        for (CarSide side : {CarSide::Left, CarSide::Right}) {
            const bool left = side == CarSide::Left;
            const float x0 = left ? -hw : kGap, x1 = left ? -kGap : hw;
            PanelMeshBuilder m;
            AddRearLeaf(ctx, m, x0, x1, yBottom, left, !left);
            // Each leaf is hinged on its outer edge at the rearmost surface, which lets it swing
            // past 90 degrees. The mirrored arms make AddHinged give the two leaves opposite axes.
            const Vector3 anchor{left ? -hw : hw, yMid, zHinge};
            const std::string name = left ? "RearDoor_L" : "RearDoor_R";
            GameObject& leaf = AddHinged(ctx, {CarPartKind::Tailgate, side, false, name, anchor, Vector3::up,
                                               Vector3::back, Vector3::forward, 100.0f, 16.0f},
                                         m, ctx.materials.paint);
            // The larger inset is on the hinge side, matching the wide post there.
            window(leaf.GetTransform(), anchor, x0 + (left ? 0.07f : 0.04f), x1 - (left ? 0.04f : 0.07f), side,
                   std::string("Glass_") + name);
        }
        return;
    }
    PanelMeshBuilder m;
    AddRearLeaf(ctx, m, -hw, hw, yBottom, true, true);
    // Openings other than the side-hinged one are hung from the roof edge. The choice also sets
    // the recorded side, so FindHinged needs Left for a side-hinged gate and Centre for a
    // top-hinged one.
    const bool side = s.rearOpening == RearOpening::SideHingedTailgate;
    const Vector3 anchor = side ? Vector3{-hw, yMid, zHinge} : Vector3{0, L.roofEdgeY - 0.02f, L.zRoofRear - L.doorThickness};
    GameObject& gate = AddHinged(ctx, {CarPartKind::Tailgate, side ? CarSide::Left : CarSide::Centre, false, "Tailgate",
                                       anchor, side ? Vector3::up : Vector3::right,
                                       side ? Vector3::back : Vector3{0, 1, -1}, Vector3::forward, side ? 95.0f : 80.0f,
                                       14.0f},
                                 m, ctx.materials.paint);
    window(gate.GetTransform(), anchor, -hw + 0.07f, hw - 0.07f, CarSide::Centre, "Glass_Tailgate");
    if (s.spareWheel) {
        PanelMeshBuilder spare;
        AddTyre(spare, s, false);
        AddRim(spare, s, false);
        // Sets the wheel's centre behind the gate: with a 0.05 door and a 0.24 wheel it is 0.05 +
        // 0.12 + 0.03 = 0.20 behind the rear face, leaving 3 cm between tyre and panel.
        const Vector3 at{0, (yBottom + belt) * 0.5f + 0.08f, L.zRearFace - L.doorThickness - s.wheelWidth * 0.5f - 0.03f};
        // Turned while still centred on the origin, as a turn after the move would swing the wheel
        // round the car. The 90 degrees take the axle from X to Z and point the rim's face
        // rearwards.
        spare.Transform(0, Quaternion::Euler(0, 90, 0), Vector3::zero);
        spare.Translate(at);
        auto& o = ctx.AddObject("SpareWheel", gate.GetTransform(), at, anchor);
        ctx.AddMesh(o, spare, at, ctx.materials.rubber, false);
    }
}

void BuildBumpers(CarModelContext& ctx) {
    const CarBodyLayout& L = ctx.layout;
    const bool painted = ctx.plan.style == CarBodyStyle::Sports || ctx.plan.style == CarBodyStyle::Race ||
                         ctx.plan.style == CarBodyStyle::Suv;
    for (bool front : {true, false}) {
        const float zOuter = front ? L.zFront : L.zRear;
        // The inner side reaches 3 cm into the body so no gap shows behind the bumper.
        const float zInner = front ? L.zFrontFace - 0.03f : L.zRearFace + 0.03f;
        const float hw = L.HalfWidth(front ? L.zFrontFace : L.zRearFace) + 0.005f;
        const float y0 = L.bumperBottom, y1 = L.bumperTop;
        // The outer side has the larger z at the front and the smaller at the rear, so the
        // absolute value keeps the half depth positive for RoundCorner.
        const float midZ = (zOuter + zInner) * 0.5f, hz = std::fabs(zOuter - zInner) * 0.5f;
        PanelMeshBuilder m;
        m.AddBox(CellsFor(2 * hw, ctx.spacing, 2), CellsFor(y1 - y0, ctx.spacing, 2), 2, [&](float u, float v, float w) {
            float px = (2 * u - 1) * hw, pz = (2 * w - 1) * hz;
            float py = (2 * v - 1) * (y1 - y0) * 0.5f;
            // Rounds the ends in plan first, then the upper and lower edges using the z already
            // folded. RoundCorner caps both radii, so a half depth of 0.05 cuts the 0.09 to
            // 0.0475.
            RoundCorner(px, pz, hw, hz, 0.09f);
            RoundCorner(pz, py, hz, (y1 - y0) * 0.5f, 0.03f);
            return Vector3{px, (y0 + y1) * 0.5f + py, midZ + pz};
        });
        // Hinged at its left end about the car's length, so a loosened bumper drops at the right
        // end by up to 40 degrees.
        const Vector3 anchor{-hw, (y0 + y1) * 0.5f, midZ};
        AddHinged(ctx, {front ? CarPartKind::FrontBumper : CarPartKind::RearBumper, CarSide::Centre, front,
                        front ? "Bumper_Front" : "Bumper_Rear", anchor, Vector3::forward, Vector3::down,
                        Vector3::forward, 40.0f, 30.0f},
                  m, painted ? ctx.materials.paint : ctx.materials.trim);
    }
}

}  // namespace

// Needs `ctx.body` to be set, since each hinged part is hung under it. The layout's back shape
// decides between a rear leaf and a trunk lid, so a car never gets both.
void BuildOpenings(CarModelContext& ctx) {
    BuildDoors(ctx);
    BuildHood(ctx);
    if (ctx.layout.UprightBack())
        BuildUprightRear(ctx);
    else
        BuildTrunk(ctx);
    BuildBumpers(ctx);
}

}  // namespace Velk
