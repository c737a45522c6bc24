// The fixed, deformable panels of the body: front and rear blocks, floor,
// rear quarters, roof with pillars, and a van's load-box walls.
#include <algorithm>
#include <cmath>
#include <functional>

#include "vehicle/models/CarModelPieces.h"

namespace Velk {

using platform::Mathf;
using platform::Vector3;

namespace {

// Describes a block by functions of z, which AddTub samples at each grid point. Radii left at 0
// keep their edges square.
struct TubShape {
    float z0 = 0, z1 = 0;  // rear and front ends
    std::function<float(float)> halfWidth, bottom, top;
    float topRadius = 0, bottomRadius = 0;
    float frontNoseRadius = 0, rearNoseRadius = 0;  // rounding of the top edge at each end
    float crown = 0;
};

// A solid block along z whose section is a rounded rectangle that follows
// the width, floor and top lines.
void AddTub(PanelMeshBuilder& mesh, const TubShape& t, float spacing) {
    const float length = t.z1 - t.z0;
    const float midZ = (t.z0 + t.z1) * 0.5f;
    float maxW = 0, maxH = 0;
    // The outline varies along z, so nine stations are sampled and the largest section sets the
    // cell counts. Narrower parts just get smaller cells.
    for (int i = 0; i <= 8; ++i) {
        const float z = t.z0 + length * i / 8.0f;
        maxW = std::max(maxW, t.halfWidth(z));
        maxH = std::max(maxH, t.top(z) - t.bottom(z));
    }
    mesh.AddBox(CellsFor(2 * maxW, spacing, 2), CellsFor(maxH, spacing, 2), CellsFor(length, spacing, 2),
                [&](float u, float v, float w) {
                    const float z = t.z0 + length * w;
                    const float hw = t.halfWidth(z), yb = t.bottom(z), yt = t.top(z);
                    const float cy = (yb + yt) * 0.5f, hy = (yt - yb) * 0.5f;
                    // Maps the unit box to offsets from the section's centre, the form in which
                    // corners are rounded. The centre is added back at the end.
                    float px = (2 * u - 1) * hw, py = (2 * v - 1) * hy;
                    RoundCorner(px, py, hw, hy, py > 0 ? t.topRadius : t.bottomRadius);
                    float pz = z - midZ;
                    const float r = pz > 0 ? t.frontNoseRadius : t.rearNoseRadius;
                    // Rounds the end faces in the upper half only, so the lower half stays square
                    // against the bumper area.
                    if (py > 0) RoundCorner(pz, py, length * 0.5f, hy, r);
                    const float a = px / std::max(hw, 0.01f);
                    // A parabola across the width, full in the middle and zero at the sides.
                    // Scaling by v keeps the underside flat.
                    py += t.crown * (1 - a * a) * v;
                    return Vector3{px, cy + py, midZ + pz};
                });
}

}  // namespace

void BuildBodyPanels(CarModelContext& ctx) {
    // The fixed panels never move apart, so they are one mesh (one draw, one
    // shadow caster); each still dents where it is hit.
    PanelMeshBuilder shell;
    const CarBodyLayout& L = ctx.layout;
    const CarBodyPlan& s = ctx.plan;
    const float corner = s.cabin.cornerRadius;
    auto width = [&L](float z) { return L.HalfWidth(z); };
    auto bottom = [&L](float z) { return L.Bottom(z); };

    {
        TubShape t;
        t.z0 = L.zDoorFront;
        t.z1 = L.zFrontFace;
        t.halfWidth = width;
        t.bottom = bottom;
        t.top = [&L](float z) { return L.HoodLine(z) - L.hoodThickness; };
        t.topRadius = corner;
        t.bottomRadius = corner * 0.5f;
        t.frontNoseRadius = 0.05f;
        PanelMeshBuilder m;
        AddTub(m, t, ctx.spacing);
        shell.Append(m);
    }
    {
        const bool trunk = !L.UprightBack();
        TubShape t;
        t.z0 = L.zRearFace;
        t.z1 = L.zBodyRearFront;
        t.halfWidth = width;
        t.bottom = bottom;
        t.top = [&L, trunk](float z) {
            return trunk ? L.DeckLine(z) - L.lidThickness : std::max(L.Plan().cabin.beltHeight, L.ArchClearance(z));
        };
        t.topRadius = corner;
        t.bottomRadius = corner * 0.5f;
        t.rearNoseRadius = 0.05f;
        PanelMeshBuilder m;
        AddTub(m, t, ctx.spacing);
        shell.Append(m);
    }
    {
        TubShape t;
        t.z0 = L.zBodyRearFront - 0.02f;
        t.z1 = L.zDoorFront + 0.02f;
        t.halfWidth = [&L](float z) { return L.HalfWidth(z) - L.doorThickness - 0.005f; };
        t.bottom = [&s](float) { return s.groundClearance; };
        t.top = [&L](float) { return L.floorTop; };
        t.bottomRadius = 0.02f;
        PanelMeshBuilder m;
        AddTub(m, t, ctx.spacing);
        shell.Append(m);
    }
    if (L.zDoorRear - L.zBodyRearFront > 0.02f) {
        for (int side = -1; side <= 1; side += 2) {
            PanelMeshBuilder m;
            const float z0 = L.zBodyRearFront - 0.01f, z1 = L.zDoorRear;
            const float belt = s.cabin.beltHeight;
            m.AddBox(CellsFor(z1 - z0, ctx.spacing, 2), CellsFor(belt - L.sillY, ctx.spacing, 2), 1,
                     [&](float u, float v, float w) {
                         const float z = z0 + (z1 - z0) * u;
                         const float y = L.Bottom(z) + (belt - L.Bottom(z)) * v;
                         const float x = L.HalfWidth(z) - L.doorThickness * w;
                         return Vector3{side * x, y, z};
                     });
            shell.Append(m);
        }
    }

    // Roof with its pillars: one panel, so a roll-over dents it as a whole.
    PanelMeshBuilder roof;
    {
        const float z0 = L.zRoofRear - 0.03f, z1 = L.zRoofFront + 0.03f;
        const float hw = L.GlassX(L.roofEdgeY) + 0.03f;
        roof.AddBox(CellsFor(2 * hw, ctx.spacing, 2), 1, CellsFor(z1 - z0, ctx.spacing, 2),
                    [&](float u, float v, float w) {
                        float px = (2 * u - 1) * hw;
                        const float z = z0 + (z1 - z0) * w;
                        float py = (2 * v - 1) * L.roofThickness * 0.5f;
                        RoundCorner(px, py, hw, L.roofThickness * 0.5f, 0.02f);
                        const float a = px / hw;
                        const float y = L.roofEdgeY - L.roofThickness * 0.5f + py + L.roofCrown * (1 - a * a);
                        return Vector3{px, y, z};
                    });
    }
    const float belt = s.cabin.beltHeight;
    const int pillarCells = std::max(2, CellsFor(s.height - belt, ctx.spacing));
    for (int side = -1; side <= 1; side += 2) {
        auto at = [&](float y, float z) { return Vector3{side * L.GlassX(y), y, z}; };
        roof.AddBeam(at(belt, L.zCowl), at(L.roofEdgeY, L.zRoofFront), Vector3::right, L.pillarWidth, 0.06f,
                     pillarCells);
        roof.AddBeam(at(belt, L.zRearWindowBase), at(L.roofEdgeY, L.zRoofRear), Vector3::right, L.pillarWidth, 0.06f,
                     pillarCells);
        std::vector<float> posts;
        if (L.zCowl - L.zDoorFront > 0.05f) posts.push_back(L.zDoorFront);
        if (s.doorCount == 4) posts.push_back(L.zDoorSplit);
        if (L.zDoorRear - L.zRearWindowBase > 0.08f) posts.push_back(L.zDoorRear);
        for (float z : posts) {
            const float top = L.GreenhouseTop(z);
            if (top - belt < 0.1f) continue;
            roof.AddBeam(at(belt, z), at(top, z), Vector3::forward, L.pillarWidth, 0.06f, pillarCells);
        }
    }
    shell.Append(roof);

    if (!s.cargoWindows) {
        for (int side = -1; side <= 1; side += 2) {
            PanelMeshBuilder m;
            const float z0 = L.zRearWindowBase, z1 = L.zDoorRear - L.pillarWidth * 0.5f;
            if (z1 - z0 < 0.1f) break;
            const float h = L.roofEdgeY - belt;
            m.AddBox(CellsFor(z1 - z0, ctx.spacing, 2), CellsFor(h, ctx.spacing, 2), 1,
                     [&](float u, float v, float w) {
                         const float z = z0 + (z1 - z0) * u;
                         const float top = std::max(L.GreenhouseTop(z) - 0.01f, belt + 0.03f);
                         const float y = belt - 0.01f + (top - belt + 0.01f) * v;
                         const float x = L.GlassX(y) + 0.01f - L.panelThickness * w;
                         return Vector3{side * x, y, z};
                     });
            shell.Append(m);
        }
    }
    auto& o = ctx.AddObject("Body_Shell", *ctx.body, Vector3::zero);
    ctx.AddMesh(o, shell, Vector3::zero, ctx.materials.paint, true);
    ctx.parts.panels.push_back({"Body_Shell", &o.GetTransform(), ctx.LastFilter()});
}

}  // namespace Velk
