/*
 * Builds a small outdoor scene in code, with meshes, materials, textures and the looping sound all
 * made at run time. The scene's registered callback runs one long builder, which sets the global
 * render settings, then places camera, sun, ground, car, props, fountain, orb, wire and title.
 * Most solid things go through one helper that creates a mesh object and returns it, so that
 * lights, a trail or sound can be added to it. After building, the one behaviour defined here
 * moves the orb each frame, and its trail, light and hum go with it.
 */
#include "ShowcaseScene.h"

#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/GroundTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Terrain.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace crumple {

using namespace platform;

namespace {

// Moves its object round a circle about the origin.
class Orbit final : public Behaviour {
public:
    float radius = 5.0f, height = 1.5f, speed = 0.9f, phase = 0.0f;
    void Update() override {
        // The angle comes straight from game time, not from a running sum, so the path does not
        // drift with the frame rate. At speed 0.9 one turn takes about 7 seconds.
        float a = static_cast<float>(Time::GameTime()) * speed + phase;
        // Doubling the angle makes the height bob twice per turn, by 0.4 either way: 1.1 to 1.9 at
        // the default height.
        GetTransform().SetPosition({std::cos(a) * radius, height + 0.4f * std::sin(a * 2.0f), std::sin(a) * radius});
    }
};

// The ground: flat where the props stand, rising to low hills; an asphalt road
// through grass, gravel round the fountain and crates, a sand bank on the right.
// Physics and drawing share the one height field.
void BuildGround() {
    constexpr float kSize = 160.0f;
    constexpr int kRes = 129, kWeights = 160;
    TerrainCollider::HeightField f;
    f.resolutionX = f.resolutionZ = kRes;
    f.size = {kSize, kSize};
    f.heights.resize(static_cast<std::size_t>(kRes) * kRes);
    // Gives the centre of a weight cell. With 160 cells over 160 units, cell 0 is at -79.5 and
    // cell 159 at 79.5. Heights use a different mapping below, because their samples lie on the
    // grid's edges.
    auto world = [&](int i, int res) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(res) * kSize - kSize * 0.5f; };
    for (int k = 0; k < kRes; ++k)
        for (int i = 0; i < kRes; ++i) {
            // Dividing by kRes - 1 puts the first and last samples exactly on the borders, -80 and
            // 80, with 1.25 units between neighbours; sample 64 is the origin.
            float x = static_cast<float>(i) / (kRes - 1) * kSize - kSize * 0.5f;
            float z = static_cast<float>(k) / (kRes - 1) * kSize - kSize * 0.5f;
            float r = std::sqrt(x * x + z * z);
            // Zero within 16 units of the origin and full from 56 on; at 36 units it is one half.
            // Props placed outside the 16 units would no longer stand on height 0.
            float rise = Mathf::SmoothStep(0.0f, 1.0f, (r - 16.0f) / 40.0f);
            // The wave factor stays between 0.2 and 1, so this part gives 0.7 to 3.5 and never
            // digs below the flat middle. The offsets 31 and 17 keep the noise coordinates
            // positive over the whole ground.
            float hills = 3.5f * (0.6f + 0.4f * std::sin(x * 0.09f) * std::cos(z * 0.07f)) +
                          1.5f * Mathf::PerlinNoise(x * 0.05f + 31.0f, z * 0.05f + 17.0f);
            // Rows run along x and follow each other in z; the weights below use the same order.
            f.heights[static_cast<std::size_t>(k) * kRes + i] = rise * hills;
        }
    f.weightResolutionX = f.weightResolutionZ = kWeights;
    f.weights.assign(4, std::vector<float>(static_cast<std::size_t>(kWeights) * kWeights, 0.0f));
    for (int k = 0; k < kWeights; ++k)
        for (int i = 0; i < kWeights; ++i) {
            float x = world(i, kWeights), z = world(k, kWeights);
            float wobble = 0.8f * std::sin(z * 0.15f);
            // Full asphalt up to 3 units from the winding centre line, none beyond 3.8. At z = 0
            // the centre is x = 1.2, so x = 4.6 lies 3.4 away and gets one half.
            float road = 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (std::fabs(x - 1.2f - wobble) - 3.0f) / 0.8f);
            float gx = x + 4.0f, gz = z - 1.8f;
            // An ellipse round (-4, 1.8): the factor 0.6 shrinks distance along x, so full gravel
            // reaches about 5.2 units that way but 4 along z, before the fade.
            float gravel = 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (std::sqrt(gx * gx * 0.6f + gz * gz) - 4.0f) / 1.5f);
            // At z = 0 the sand starts at x = 6.5 and is full at 9; the sine moves that edge by up
            // to 1.2 as z changes.
            float sand = Mathf::SmoothStep(0.0f, 1.0f, (x - 6.5f + 1.2f * std::sin(z * 0.3f)) / 2.5f);
            const std::size_t p = static_cast<std::size_t>(k) * kWeights + i;
            // Each layer takes its share of what the earlier ones left, and grass gets the
            // remainder, so the four weights add up to 1. With road 0.5, gravel 0.5 and sand 0,
            // the result is 0.5 asphalt, 0.25 gravel, 0 sand and 0.25 grass. The order decides who
            // wins an overlap: the road covers gravel, and gravel covers sand.
            float rest = 1.0f;
            f.weights[0][p] = road;  // asphalt
            rest -= road;
            f.weights[2][p] = gravel * rest;
            rest -= f.weights[2][p];
            f.weights[3][p] = sand * rest;
            rest -= f.weights[3][p];
            f.weights[1][p] = rest;  // grass
        }
    auto& ground = GameObject::Create("Ground");
    // The samples were computed for a square centred on the origin, so the object starts at its
    // low corner, (-80, -80).
    ground.GetTransform().SetPosition({-kSize * 0.5f, 0.0f, -kSize * 0.5f});
    // The field is moved away here and must not be read afterwards. The terrain component below is
    // given layers only, no heights of its own.
    ground.AddComponent<TerrainCollider>().SetHeightField(std::move(f));
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.castShadows = false;  // the hills are far from the shadowed slice
    // The order must match the weight indices above: 0 asphalt, 1 grass, 2 gravel, 3 sand.
    terrain.SetLayers({{MakeGroundTexture(GroundPattern::Asphalt, 256, 3), {6, 6}},
                       {MakeGroundTexture(GroundPattern::Grass, 256, 5), {5, 5}},
                       {MakeGroundTexture(GroundPattern::Gravel, 256, 7), {3, 3}},
                       {MakeGroundTexture(GroundPattern::Sand, 256, 9), {7, 7}}});
}

// A low engine hum made in code: a few harmonics with a slow wobble, looping cleanly.
std::shared_ptr<AudioClip> HumClip() {
    const int rate = 22050;
    const float seconds = 2.0f;
    // 44100 samples. In two seconds the 55 Hz base makes 110 whole cycles, its harmonics whole
    // multiples of that, and the 2 Hz wobble 4, so the end meets the start without a click. A new
    // length or pitch must keep these counts whole.
    std::vector<float> s(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float w = 2.0f * Mathf::PI * 55.0f * t;
        float wobble = 1.0f + 0.3f * std::sin(2.0f * Mathf::PI * 2.0f * t);
        // The harmonics sum to at most 1.87; with the wobble at 1.3 and the gain of 0.25 the peak
        // stays below 0.61, clear of clipping.
        s[i] = 0.25f * wobble * (std::sin(w) + 0.5f * std::sin(2 * w) + 0.25f * std::sin(3 * w) + 0.12f * std::sin(5 * w));
    }
    return AudioClip::Create("Showcase-Hum", 1, rate, std::move(s));
}

// Position, rotation and scale are local, so they are world values when no parent is given. Only
// drawing components are added, no collider: these objects are scenery. Mesh and material are
// shared, so editing a material changes each object that uses it.
GameObject& Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos,
                  Vector3 euler = Vector3::zero, Vector3 scale = Vector3::one, Transform* parent = nullptr) {
    auto& o = GameObject::Create(name, parent);
    o.GetTransform().SetLocalPosition(pos);
    o.GetTransform().SetLocalRotation(Quaternion::Euler(euler));
    o.GetTransform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(mat));
    return o;
}

}  // namespace

void BuildShowcase() {
    // These settings are static and outlive the builder, so they are reset first; a value not set
    // below is then the default and not a leftover from another scene.
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.30f, 0.34f, 0.44f, 1};
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.022f;
    // Close to the horizon colour, so that distant hills fade into the sky instead of standing out
    // against it.
    RenderSettings::fogColor = {0.70f, 0.77f, 0.86f, 1};
    RenderSettings::horizonColor = {0.72f, 0.79f, 0.88f, 1};
    RenderSettings::skyColor = {0.30f, 0.47f, 0.76f, 1};
    RenderSettings::shadowDistance = 40.0f;

    auto& camObj = GameObject::Create("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.GetTransform().SetPosition({0.0f, 3.4f, -10.0f});
    // Needs the position set above, since the direction is taken from where the camera stands.
    camObj.GetTransform().LookAt(Vector3{0.0f, 1.0f, 0.5f});
    auto& cam = camObj.AddComponent<Camera>();
    camObj.AddComponent<AudioListener>();
    cam.fieldOfView = 55.0f;
    cam.farClipPlane = 300.0f;

    auto& sunObj = GameObject::Create("Sun");
    sunObj.GetTransform().SetRotation(Quaternion::Euler(42.0f, -35.0f, 0.0f));
    auto& sun = sunObj.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.color = {1.0f, 0.94f, 0.84f, 1};
    sun.intensity = 1.35f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.85f;

    // All three are one unit across and one unit high, so the scales below read directly as sizes,
    // and half the height as y puts an object on the ground.
    auto cube = Mesh::CreateCube();
    auto sphere = Mesh::CreateSphere(0.5f, 32, 20);
    auto cylinder = Mesh::CreateCylinder(0.5f, 1.0f, 28);

    BuildGround();

    auto red = Material::Create(ShaderKind::Lit, {0.80f, 0.16f, 0.12f, 1}, "Car Paint");
    red->smoothness = 0.75f;
    auto dark = Material::Create(ShaderKind::Lit, {0.12f, 0.12f, 0.13f, 1}, "Tyre");
    dark->smoothness = 0.2f;
    auto glass = Material::Create(ShaderKind::Transparent, {0.55f, 0.75f, 0.95f, 0.45f}, "Glass");
    glass->smoothness = 0.95f;
    auto crate = Material::Create(ShaderKind::Lit, {0.72f, 0.55f, 0.32f, 1}, "Crate");
    auto concrete = Material::Create(ShaderKind::Lit, {0.68f, 0.68f, 0.66f, 1}, "Concrete");
    auto blue = Material::Create(ShaderKind::Lit, {0.18f, 0.38f, 0.85f, 1}, "Blue");
    blue->smoothness = 0.6f;

    // A small car: body, cabin glass, wheels, and lamps that glow.
    auto& car = GameObject::Create("Car");
    car.GetTransform().SetPosition({1.6f, 0.0f, 1.5f});
    car.GetTransform().SetRotation(Quaternion::Euler(0, 145, 0));
    // The parts are children in the car's own space, so moving or turning the car carries them all
    // along.
    Transform* ct = &car.GetTransform();
    Solid("Body", cube, red, {0, 0.75f, 0}, Vector3::zero, {1.9f, 0.7f, 4.2f}, ct);
    Solid("Cabin", cube, glass, {0, 1.38f, -0.3f}, Vector3::zero, {1.7f, 0.6f, 2.1f}, ct);
    // The 90 degree roll lays the cylinder's axis along x, so the scale means 0.84 in diameter and
    // 0.3 in width. The centre height 0.42 is the radius, which lets the tyres touch the ground.
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.35f, 1.35f}) Solid("Wheel", cylinder, dark, {x, 0.42f, z}, {0, 0, 90}, {0.84f, 0.3f, 0.84f}, ct);
    auto lamp = Material::Create(ShaderKind::Emissive, {1, 1, 0.9f, 1}, "Head Lamp");
    lamp->emissionColor = {6.0f, 5.6f, 4.4f, 1};
    auto tail = Material::Create(ShaderKind::Emissive, {0.6f, 0.05f, 0.05f, 1}, "Tail Lamp");
    tail->emissionColor = {5.0f, 0.3f, 0.2f, 1};
    for (float x : {-0.65f, 0.65f}) {
        // The body ends at z = 2.1; a lamp 0.05 deep centred at 2.11 sticks out by 0.035 instead
        // of vanishing inside.
        Solid("Head Lamp", cube, lamp, {x, 0.85f, 2.11f}, Vector3::zero, {0.4f, 0.18f, 0.05f}, ct);
        Solid("Tail Lamp", cube, tail, {x, 0.85f, -2.11f}, Vector3::zero, {0.4f, 0.16f, 0.05f}, ct);
        auto& beam = GameObject::Create("Head Light", ct);
        // In front of the lamp and clear of the body. Tilted 12 degrees down from 0.85 high, the
        // beam's axis meets the ground about 4 units ahead.
        beam.GetTransform().SetLocalPosition({x, 0.85f, 2.3f});
        beam.GetTransform().SetLocalRotation(Quaternion::Euler(12, 0, 0));
        auto& spot = beam.AddComponent<Light>();
        spot.type = LightType::Spot;
        spot.color = {1.0f, 0.95f, 0.8f, 1};
        spot.intensity = 3.0f;
        spot.range = 14.0f;
        spot.spotAngle = 50.0f;
    }

    // Props.
    Solid("Crate", cube, crate, {-3.2f, 0.5f, 3.5f}, {0, 18, 0});
    Solid("Crate", cube, crate, {-3.0f, 1.5f, 3.4f}, {0, 40, 0});
    Solid("Crate", cube, crate, {-4.3f, 0.5f, 3.2f}, {0, -10, 0});
    Solid("Ball", sphere, blue, {4.6f, 0.8f, 2.4f}, Vector3::zero, Vector3::one * 1.6f);
    Solid("Pillar", cylinder, concrete, {-6.5f, 2.0f, 7.5f}, Vector3::zero, {1.2f, 4.0f, 1.2f});
    Solid("Pillar", cylinder, concrete, {6.5f, 2.0f, 7.5f}, Vector3::zero, {1.2f, 4.0f, 1.2f});
    // Rests on both pillars: they end at y = 4, and the beam covers 4.0 to 4.6. Its length of 14.2
    // is the 13 between their centres plus one diameter.
    Solid("Beam", cube, concrete, {0.0f, 4.3f, 7.5f}, Vector3::zero, {14.2f, 0.6f, 1.0f});
    for (int i = 0; i < 7; ++i) {
        float x = -9.0f + i * 3.0f;
        // A material per cone, so recolouring one would leave the others alone.
        Solid("Cone", cylinder, Material::Create(ShaderKind::Lit, {1.0f, 0.45f, 0.05f, 1}, "Cone"),
              {x, 0.35f, -4.0f}, Vector3::zero, {0.5f, 0.7f, 0.5f});
    }

    // A street lamp: a glowing bulb with a warm point light.
    Solid("Lamp Post", cylinder, dark, {-5.0f, 1.6f, -1.0f}, Vector3::zero, {0.16f, 3.2f, 0.16f});
    auto bulb = Material::Create(ShaderKind::Emissive, {1, 0.8f, 0.5f, 1}, "Bulb");
    bulb->emissionColor = {8.0f, 5.0f, 2.0f, 1};
    auto& bulbObj = Solid("Bulb", sphere, bulb, {-5.0f, 3.4f, -1.0f}, Vector3::zero, Vector3::one * 0.55f);
    bulbObj.GetComponent<MeshRenderer>()->castShadows = false;
    auto& lampLight = bulbObj.AddComponent<Light>();
    lampLight.type = LightType::Point;
    lampLight.color = {1.0f, 0.7f, 0.4f, 1};
    lampLight.intensity = 3.0f;
    lampLight.range = 9.0f;

    // A particle fountain.
    auto& fountain = GameObject::Create("Fountain");
    fountain.GetTransform().SetPosition({-3.5f, 0.1f, 0.0f});
    // Turns the object's forward axis straight up, which is the way the particles leave.
    fountain.GetTransform().SetRotation(Quaternion::Euler(-90, 0, 0));
    // A separate object, not a child, because the fountain's rotation would tip it over.
    Solid("Basin", cylinder, concrete, {-3.5f, 0.1f, 0.0f}, Vector3::zero, {1.6f, 0.2f, 1.6f});
    auto& ps = fountain.AddComponent<ParticleSystem>();
    // A fixed seed gives the same random draws on each run.
    ps.SetRandomSeed(7);
    ps.startSpeed = 6.5f;
    ps.startSpeedVariation = 0.15f;
    ps.startLifetime = 1.8f;
    ps.startSize = 0.32f;
    ps.startSizeVariation = 0.3f;
    ps.startColor = {0.45f, 0.75f, 1.0f, 0.9f};
    ps.gravityModifier = 1.0f;
    ps.shapeAngle = 12.0f;
    ps.shapeRadius = 0.15f;
    // With a lifetime of 1.8 seconds, about 250 particles are alive at once.
    ps.rateOverTime = 140.0f;
    ps.simulationSpace = ParticleSimulationSpace::World;
    ps.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.4f);
    ps.colorOverLifetime = std::make_pair(Color::white, Color{1, 1, 1, 0});

    // Something circling the scene, leaving a trail.
    auto glow = Material::Create(ShaderKind::Emissive, {0.3f, 1.0f, 0.5f, 1}, "Orb");
    glow->emissionColor = {1.0f, 4.0f, 1.6f, 1};
    // This position lasts only until the first orbit update. At game time 0 the phase of 2.2 and
    // radius of 6 give about (-3.5, 1.1, 4.9).
    auto& orb = Solid("Orb", sphere, glow, {5, 1.5f, 0}, Vector3::zero, Vector3::one * 0.45f);
    orb.GetComponent<MeshRenderer>()->castShadows = true;
    auto& orbit = orb.AddComponent<Orbit>();
    orbit.radius = 6.0f;
    orbit.phase = 2.2f;
    auto& trail = orb.AddComponent<TrailRenderer>();
    // The orb covers about 5.4 units a second, so the trail is some 8.6 units long.
    trail.time = 1.6f;
    trail.startWidth = 0.4f;
    trail.endWidth = 0.0f;
    trail.startColor = {0.4f, 1.0f, 0.6f, 0.9f};
    trail.endColor = {0.2f, 0.6f, 1.0f, 0.0f};
    auto& hum = orb.AddComponent<AudioSource>();
    hum.clip = HumClip();
    hum.loop = true;
    hum.spatialBlend = 1.0f;
    hum.minDistance = 2.0f;
    hum.volume = 0.6f;
    // Comes after clip and loop are set, so playback starts with both in place.
    hum.Play();
    auto& orbLight = orb.AddComponent<Light>();
    orbLight.color = {0.4f, 1.0f, 0.6f, 1};
    orbLight.intensity = 2.0f;
    orbLight.range = 6.0f;

    // A line strung between the pillars.
    auto& wire = GameObject::Create("Wire");
    auto& line = wire.AddComponent<LineRenderer>();
    // The count comes first because the loop fills points that must already exist. Nine points
    // make eight segments, hence the division by 8; change these numbers together.
    line.SetPositionCount(9);
    for (int i = 0; i < 9; ++i) {
        float t = i / 8.0f;
        // The ends sit at the pillars' x and at height 3.4; half a sine wave lowers the middle
        // point to 2.3.
        line.SetPosition(i, {-6.5f + 13.0f * t, 3.4f - 1.1f * std::sin(t * Mathf::PI), 7.0f});
    }
    line.startWidth = line.endWidth = 0.06f;
    line.startColor = line.endColor = {1.0f, 0.85f, 0.2f, 1};

    auto& title = GameObject::Create("Title");
    title.GetTransform().SetPosition({0.0f, 5.4f, 7.0f});
    auto& text = title.AddComponent<TextMesh>();
    text.SetText("CRUMPLE");
    text.characterSize = 1.3f;
    text.color = {1.0f, 0.92f, 0.75f, 1};
}

void RegisterShowcaseScene(World& world) {
    world.RegisterScene({"Showcase", nullptr, [](Scene, const std::shared_ptr<void>&) { BuildShowcase(); }});
}

}  // namespace crumple
