// Quality checks of the procedural car models: closed, clean meshes, the
// plan's dimensions, hinges that open outwards, and repeatable output.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "vehicle/models/CarBodyPlan.h"
#include "vehicle/models/CarModelBuilder.h"
#include "vehicle/models/PanelMeshBuilder.h"

using platform::GameObject;
using platform::Mesh;
using platform::MeshFilter;
using platform::Quaternion;
using platform::Vector3;
using namespace Velk;

namespace {

// Members initialise in declaration order: the world must exist before the root object is created
// in it, and the constructor fills the plan copy before its body hands it to Build.
struct BuiltCar {
    platform::World world;
    GameObject& root = GameObject::Create("Car");
    CarBodyPlan plan;
    CarModelParts parts;
    explicit BuiltCar(const CarBodyPlan& s) : plan(s) { parts = CarModelBuilder::Build(plan, root); }
    std::vector<MeshFilter*> Filters() const { return root.GetComponentsInChildren<MeshFilter>(true); }
};

// Every edge of a closed surface with outward-facing triangles is crossed
// once each way. Returns a description of the first fault, or "".
std::string SurfaceFault(const Mesh& mesh) {
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    // The loop below uses one index for both arrays, so unequal sizes have to be ruled out first.
    if (n.size() != v.size()) return "normal count differs from vertex count";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].IsFinite()) return "vertex not finite";
        // IsFinite is needed beside the length test: comparing a NaN magnitude with the tolerance
        // gives false, so a NaN normal would otherwise pass.
        if (!n[i].IsFinite() || std::fabs(n[i].Magnitude() - 1.0f) > 1e-3f) return "normal not a finite unit vector";
    }
    const auto tris = mesh.AllTriangles();
    if (tris.empty()) return "no triangles";
    // Counts each edge by its ordered pair of vertex indices, so 3→7 and 7→3 are separate entries.
    // Indices are compared, not positions: a seam with duplicated vertices counts as a hole even
    // when the points coincide.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    double volume = 0;
    // Writing t + 2 < size, not t < size - 2, keeps the unsigned arithmetic from wrapping on tiny
    // lists.
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vector3 a = v[tris[t]], b = v[tris[t + 1]], c = v[tris[t + 2]];
        // Half the length of the cross product is the triangle's area; anything below 1e-8 square
        // metres (0.01 square millimetres) counts as collapsed.
        if (Vector3::Cross(b - a, c - a).Magnitude() * 0.5f < 1e-8f) return "degenerate triangle";
        // Adds six times the signed volume of the tetrahedron between the origin and this
        // triangle. Only the sign of the sum is used, so the division by six is left out.
        volume += Vector3::Dot(a, Vector3::Cross(b, c));
        // The modulo closes the loop: corners 0→1, 1→2 and 2→0.
        for (int e = 0; e < 3; ++e) ++directed[{tris[t + e], tris[t + (e + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed) {
        if (count != 1) return "an edge is shared by triangles facing the same way";
        // Taking one triangle out of a closed mesh leaves its three neighbouring edges without
        // their reverse, which is what this finds.
        if (!directed.count({edge.second, edge.first})) return "open edge (hole in the surface)";
    }
    // Tested last because the signed volume is independent of where the origin lies only once the
    // surface is known to be closed.
    if (volume <= 0) return "triangles face inwards";
    return "";
}

// The parameter is a preset name; the suite is instantiated further down with the whole of
// PresetNames(), so a new preset gets these tests without further code.
class EveryCar : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryCar, MeshesAreClosedCleanSurfaces) {
    BuiltCar car(*CarBodyPlan::Preset(GetParam()));
    const auto filters = car.Filters();
    // With no filters the loop would check nothing and the test would pass, so emptiness is fatal
    // here.
    ASSERT_FALSE(filters.empty());
    for (MeshFilter* f : filters) {
        ASSERT_TRUE(f->SharedMesh());
        EXPECT_EQ(SurfaceFault(*f->SharedMesh()), "") << f->Name();
        EXPECT_NE(f->GetComponent<platform::MeshRenderer>(), nullptr) << f->Name();
    }
}

TEST_P(EveryCar, ShellMatchesThePlanDimensions) {
    BuiltCar car(*CarBodyPlan::Preset(GetParam()));
    const CarBodyPlan& s = car.plan;
    // Measured from the meshes themselves, not from the builder's own box.
    platform::Bounds shell;
    bool first = true;
    auto take = [&](const platform::Transform& t) {
        const auto* f = t.GetGameObject().GetComponent<MeshFilter>();
        ASSERT_NE(f, nullptr) << t.Name();
        for (const Vector3& v : f->SharedMesh()->Vertices()) {
            const Vector3 p = car.root.GetTransform().InverseTransformPoint(t.TransformPoint(v));
            if (first) shell = platform::Bounds(p, Vector3::zero), first = false;
            shell.Encapsulate(p);
        }
    };
    for (const auto& p : car.parts.panels) take(*p.transform);
    for (const auto& h : car.parts.hinged) take(*h.transform);
    const Vector3 size = shell.Size();
    EXPECT_NEAR(size.z, s.length, s.length * 0.02f);
    EXPECT_NEAR(size.x, s.width, s.width * 0.03f);
    EXPECT_NEAR(shell.Max().y, s.height, s.height * 0.02f);
    EXPECT_NEAR(shell.Min().y, s.groundClearance, 0.02f);
    EXPECT_NEAR(shell.center.z, (s.frontOverhang - s.RearOverhang()) * 0.5f, 0.05f);
    EXPECT_NEAR(shell.center.x, 0.0f, 0.01f);
    // The builder's box says the same.
    EXPECT_NEAR(car.parts.bodyBounds.Size().z, size.z, 0.02f);
    EXPECT_NEAR(car.parts.bodyBounds.Max().y, shell.Max().y, 0.02f);
}

TEST_P(EveryCar, VertexCountIsInTheDentableBand) {
    BuiltCar car(*CarBodyPlan::Preset(GetParam()));
    int panelVertices = 0;
    for (const auto& p : car.parts.panels) panelVertices += p.mesh->SharedMesh()->VertexCount();
    for (const auto& h : car.parts.hinged) panelVertices += h.mesh->SharedMesh()->VertexCount();
    // The lower bound covers just the panels and hinged parts, while the upper one below covers
    // the vertex total reported by the builder.
    EXPECT_GE(panelVertices, 1500);
    EXPECT_LE(car.parts.vertexCount, 12000);
    // Evenly spread: no panel is a handful of vertices stretched over a big face.
    for (const auto& p : car.parts.panels) {
        const auto& mesh = *p.mesh->SharedMesh();
        const Vector3 size = mesh.GetBounds().Size();
        // The largest side of the bounding box stands in for the panel's area, whichever way the
        // panel faces.
        const float face = std::max({size.x * size.y, size.y * size.z, size.x * size.z});
        // More than 40 vertices per square metre: a panel with a 1.5 m by 1 m face needs over 60.
        EXPECT_GT(mesh.VertexCount() / face, 40.0f) << p.name;
    }
}

TEST_P(EveryCar, HingesSitOnTheBodyAndOpenOutwards) {
    BuiltCar car(*CarBodyPlan::Preset(GetParam()));
    platform::Bounds box = car.parts.bodyBounds;
    // The slack lets an anchor lying right on the surface of the box pass despite rounding.
    box.Expand(0.02f);
    for (const auto& h : car.parts.hinged) {
        SCOPED_TRACE(h.name);
        EXPECT_TRUE(box.Contains(h.anchor));
        ASSERT_TRUE(h.transform);
        // The part's origin is its hinge point, so its mesh coordinates are relative to the
        // anchor. That is why the anchor is added to the mesh centre further down.
        EXPECT_EQ(h.transform->Position(), car.root.GetTransform().TransformPoint(h.anchor));
        EXPECT_NEAR(h.axis.Magnitude(), 1.0f, 1e-4f);
        EXPECT_LT(h.minAngle, h.maxAngle);
        EXPECT_GT(h.mass, 0.0f);
        // The part's own middle, swung to its full opening, goes the way that
        // part opens on a real car.
        const Vector3 centre = h.mesh->SharedMesh()->GetBounds().center + h.anchor;
        // Rotates the arm from hinge to middle and puts it back on the anchor. A door middle 0.5 m
        // behind a vertical hinge, swung by 60 degrees, moves sideways by 0.5 × sin 60° = 0.43 m.
        const Vector3 open = h.anchor + Quaternion::AngleAxis(h.maxAngle, h.axis) * (centre - h.anchor);
        switch (h.kind) {
            // Absolute values let one check serve both sides: a left door goes to a more negative
            // x, a right door to a more positive one.
            case CarPartKind::Door: EXPECT_GT(std::fabs(open.x), std::fabs(centre.x) + 0.2f); break;
            case CarPartKind::Hood:
            case CarPartKind::Trunk: EXPECT_GT(open.y, centre.y + 0.2f); break;
            // Backwards is -z, for a tailgate hinged at the side as well as for one hinged
            // elsewhere.
            case CarPartKind::Tailgate: EXPECT_LT(open.z, centre.z - 0.2f); break;
            case CarPartKind::FrontBumper:
            case CarPartKind::RearBumper: EXPECT_LT(open.y, centre.y - 0.2f); break;
        }
    }
}

TEST_P(EveryCar, HasEveryPartOtherSystemsNeed) {
    BuiltCar car(*CarBodyPlan::Preset(GetParam()));
    const auto& p = car.parts;
    const CarBodyPlan& s = car.plan;
    int doors = 0;
    for (const auto& h : p.hinged) doors += h.kind == CarPartKind::Door;
    EXPECT_EQ(doors, s.doorCount);
    EXPECT_NE(p.FindHinged(CarPartKind::Hood), nullptr);
    EXPECT_NE(p.FindHinged(CarPartKind::FrontBumper, CarSide::Centre, true), nullptr);
    EXPECT_NE(p.FindHinged(CarPartKind::RearBumper, CarSide::Centre, false), nullptr);
    bool rear = false;
    // Either kind of rear opening satisfies the check, since the plan decides which one a car has.
    for (const auto& h : p.hinged) rear |= h.kind == CarPartKind::Trunk || h.kind == CarPartKind::Tailgate;
    EXPECT_TRUE(rear);

    std::set<CarGlassKind> glassKinds;
    for (const auto& g : p.glass) {
        glassKinds.insert(g.kind);
        ASSERT_TRUE(g.renderer);
        EXPECT_TRUE(g.renderer->SharedMaterial()->IsTransparent()) << g.name;
    }
    // The set drops repeats, so three different kinds of glass must occur, however many panes
    // there are.
    EXPECT_EQ(glassKinds.size(), 3u);
    std::map<CarLampKind, int> lamps;
    for (const auto& l : p.lamps) {
        ++lamps[l.kind];
        ASSERT_TRUE(l.renderer);
        EXPECT_EQ(l.renderer->SharedMaterial()->shader, platform::ShaderKind::Emissive) << l.name;
        EXPECT_GT(l.onEmission.MaxColorComponent(), 1.0f) << l.name;
    }
    // Exactly two of each kind are expected. Indexing the map creates a zero for a missing kind,
    // so that shows up as a plain mismatch.
    for (CarLampKind k : {CarLampKind::HeadLight, CarLampKind::TailLight, CarLampKind::BrakeLight, CarLampKind::ReverseLight})
        EXPECT_EQ(lamps[k], 2);

    for (int i = 0; i < 4; ++i) {
        const CarWheelPart& w = p.wheels[static_cast<std::size_t>(i)];
        ASSERT_TRUE(w.transform) << i;
        const float track = w.front ? s.trackFront : s.trackRear;
        // Left is -x and front is +z, with half the track and half the wheelbase on either side of
        // the origin. A track of 1.5, wheelbase of 2.6 and radius of 0.33 put the front left wheel
        // at (-0.75, 0.33, 1.3), its lowest point on y = 0.
        EXPECT_EQ(w.position, Vector3((w.left ? -0.5f : 0.5f) * track, s.wheelRadius, (w.front ? 0.5f : -0.5f) * s.wheelbase));
        // World and car positions can be compared directly because the root was never moved from
        // the origin.
        EXPECT_EQ(w.transform->Position(), w.position);
        EXPECT_FALSE(w.transform->GetGameObject().GetComponentsInChildren<MeshFilter>().empty());
    }
    EXPECT_EQ(p.Wheel(CarWheelIndex::RearRight).name, "Wheel_RR");
    ASSERT_TRUE(p.steeringWheel);
    EXPECT_GE(p.seats.size(), 2u);
}

TEST_P(EveryCar, SamePlanGivesTheSameMeshes) {
    BuiltCar a(*CarBodyPlan::Preset(GetParam()));
    const auto fa = a.Filters();
    std::vector<std::vector<Vector3>> first;
    for (MeshFilter* f : fa) first.push_back(f->SharedMesh()->Vertices());
    BuiltCar b(*CarBodyPlan::Preset(GetParam()));
    const auto fb = b.Filters();
    ASSERT_EQ(fb.size(), fa.size());
    for (std::size_t i = 0; i < fb.size(); ++i) {
        EXPECT_EQ(fb[i]->Name(), fa[i]->Name());
        const auto& v = fb[i]->SharedMesh()->Vertices();
        ASSERT_EQ(v.size(), first[i].size()) << fb[i]->Name();
        for (std::size_t k = 0; k < v.size(); ++k) ASSERT_EQ(v[k].x, first[i][k].x);
        EXPECT_EQ(fb[i]->SharedMesh()->AllTriangles(), fa[i]->SharedMesh()->AllTriangles());
    }
    // Each car owns its meshes, so denting one leaves the other alone.
    EXPECT_NE(fa.front()->SharedMesh(), fb.front()->SharedMesh());
}

// The lambda makes the preset name the test's suffix, so preset names must be unique and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::ValuesIn(CarBodyPlan::PresetNames()),
                         [](const auto& info) { return info.param; });

TEST(CarModel, BrokenPlanBuildsNothingAndSaysWhy) {
    CarBodyPlan s = *CarBodyPlan::Preset("Van");
    s.wheelbase = s.length;  // no room for the overhangs
    platform::LogCapture log;
    BuiltCar car(s);
    EXPECT_TRUE(car.Filters().empty());
    EXPECT_TRUE(car.parts.hinged.empty());
    EXPECT_TRUE(log.Contains("[Van] car model not built: wheelbase", platform::LogLevel::Error));
}

TEST(CarBodyPlanTest, PresetsAreValidAndUnknownNamesAreNot) {
    for (const auto& name : CarBodyPlan::PresetNames()) {
        auto s = CarBodyPlan::Preset(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->name, name);
        // GoogleTest evaluates the streamed message only on failure, so front() is never called on
        // an empty list.
        EXPECT_TRUE(s->Validate().empty()) << name << ": " << s->Validate().front();
    }
    EXPECT_FALSE(CarBodyPlan::Preset("Tractor"));
}

// Breaks one field at a time and expects the first reported fault to begin with that field's name.
TEST(CarBodyPlanTest, ValidateNamesTheFaultyField) {
    struct Case {
        const char* what;
        void (*change)(CarBodyPlan&);
        const char* field;
    };
    const Case cases[] = {
        {"NaN length", [](CarBodyPlan& s) { s.length = std::nanf(""); }, "length"},
        {"zero wheel radius", [](CarBodyPlan& s) { s.wheelRadius = 0; }, "wheelRadius"},
        {"three doors", [](CarBodyPlan& s) { s.doorCount = 3; }, "doorCount"},
        {"wheels wider than the body", [](CarBodyPlan& s) { s.trackFront = s.width; }, "track"},
        {"roof below the belt", [](CarBodyPlan& s) { s.height = s.cabin.beltHeight; }, "height"},
        {"windscreen behind the roof", [](CarBodyPlan& s) { s.cabin.windscreenBase = s.cabin.roofFront + 0.01f; }, "cabin.windscreenBase"},
        {"belt under the arches", [](CarBodyPlan& s) { s.cabin.beltHeight = s.wheelRadius * 1.5f; }, "cabin.beltHeight"},
        {"negative inset", [](CarBodyPlan& s) { s.cabin.roofInset = -0.1f; }, "cabin.roofInset"},
    };
    for (const Case& c : cases) {
        // A fresh preset for each case keeps one broken field from leaking into the next.
        CarBodyPlan s = *CarBodyPlan::Preset("Velk86_Stock");
        c.change(s);
        const auto faults = s.Validate();
        ASSERT_FALSE(faults.empty()) << c.what;
        // rfind with position 0 can match only at the start, so a result of 0 means "starts with";
        // "track" therefore accepts a message about trackFront.
        EXPECT_EQ(faults.front().rfind(c.field, 0), 0u) << c.what << ": " << faults.front();
    }
}

TEST(CarBodyPlanTest, JsonRoundTripAndFieldErrors) {
    const CarBodyPlan original = *CarBodyPlan::Preset("ZUV_4x4");
    // Starting from a different preset exposes fields the reader fails to overwrite, wherever the
    // two presets differ.
    CarBodyPlan back = *CarBodyPlan::Preset("Velk86_Stock");
    std::string error;
    ASSERT_TRUE(ReadCarBodyPlan(WriteCarBodyPlan(original), back, error)) << error;
    EXPECT_EQ(WriteCarBodyPlan(back), WriteCarBodyPlan(original));
    EXPECT_EQ(back.rearOpening, RearOpening::SideHingedTailgate);
    EXPECT_TRUE(back.spareWheel);

    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"length": "long"})", "body.length: expected a number"},
        {R"({"style": "Tank"})", "body.style"},
        {R"({"doorCount": 2.5})", "body.doorCount"},
        {R"({"cabin": {"roofInset": true}})", "body.cabin.roofInset"},
        {R"({"cabin": 3})", "body.cabin"},
        {R"({"bodyColor": "#12345"})", "body.bodyColor"},
        {R"({"bodyColor": [1, 2, 0]})", "body.bodyColor"},
        {R"({"spareWheel": 1})", "body.spareWheel"},
        {R"({"wheelbase": 9})", "body: wheelbase"},
        {R"([1])", "body: expected an object"},
    };
    // Covers wrong types, unknown names and bad values. The wheelbase of 9 has the right type but
    // fails validation of the whole plan, so its error starts with "body:" and not with a field
    // path.
    for (const Case& c : cases) {
        CarBodyPlan s = original;
        std::string err;
        auto json = platform::JsonValue::Parse(c.json);
        ASSERT_TRUE(json) << c.json;
        EXPECT_FALSE(ReadCarBodyPlan(*json, s, err)) << c.json;
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.json << " -> " << err;
        // Reading is all or nothing: the caller's plan must come out of a failed read exactly as
        // it went in.
        EXPECT_EQ(WriteCarBodyPlan(s), WriteCarBodyPlan(original)) << "a failed read left the plan changed";
    }
    CarBodyPlan s = original;
    // Fields missing from the JSON keep their current values. In the colour, hex 80 is 128, so
    // green becomes 128 / 255, about 0.502.
    auto partial = platform::JsonValue::Parse(R"({"bodyColor": "#ff8000", "length": 4.0})");
    ASSERT_TRUE(ReadCarBodyPlan(*partial, s, error)) << error;
    EXPECT_FLOAT_EQ(s.length, 4.0f);
    EXPECT_NEAR(s.bodyColor.g, 128 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.width, original.width);
}

TEST(PanelMeshBuilderTest, MirroredMapStillFacesOutwards) {
    PanelMeshBuilder m;
    // Negating u mirrors the box, which would turn its triangles inwards unless the builder makes
    // up for it. The 3 by 2 by 4 cells give 60 lattice points, 6 of them inside, leaving 54 on the
    // surface.
    m.AddBox(3, 2, 4, [](float u, float v, float w) { return Vector3{-u, v, w}; });
    auto mesh = m.Build("box");
    EXPECT_EQ(SurfaceFault(*mesh), "");
    // Welded: (4 x 3 x 5 lattice) minus the (2 x 1 x 3) inside points.
    EXPECT_EQ(mesh->VertexCount(), 4 * 3 * 5 - 2 * 1 * 3);
}

}  // namespace
