// Surface settings reach the lit shader, drawn offscreen on GL 3.3 and GL ES
// 3.0: the sky a material mirrors, metal tinting its reflection, and the
// contact shadow under an object. Also what the frame carries of the shadows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

using Rgb = std::array<int, 3>;

// A hidden window, a world with a render system on it, and a camera.
struct Offscreen {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    int size = 48;

    // Null when this machine cannot make the context (the case skips).
    static std::unique_ptr<Offscreen> Make(bool gles) {
        auto o = std::make_unique<Offscreen>();
        Window::Settings ws;
        ws.width = ws.height = o->size;
        ws.hidden = true;
        ws.vsync = false;
        ws.resizable = false;
        ws.gles = gles;
        o->window = Window::Create(ws);
        if (!o->window || o->window->IsGLES() != gles) return nullptr;
        Time::Reset();
        o->world = std::make_unique<World>();
        auto backend = RenderSystem::CreateGLBackend(o->window->Handle());
        if (!backend) {
            ADD_FAILURE() << "the renderer does not start on " << o->window->GLVersion();
            return nullptr;
        }
        o->render = &o->world->AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        RenderSettings::Reset();
        auto& cam = GameObject::Create("Camera");
        cam.SetTag("MainCamera");
        o->camera = &cam.AddComponent<Camera>();
        return o;
    }
    ~Offscreen() {
        world.reset();
        RenderSettings::Reset();
    }

    // Renders a frame and reads one pixel (x, y from the bottom left).
    Rgb At(int x, int y) {
        render->RenderFrame();
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        if (!render->Backend().ReadPixels(px, w, h) || x >= w || y >= h) return {-1, -1, -1};
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    Rgb Centre() { return At(size / 2, size / 2); }
};

std::string Show(const Rgb& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

struct MirrorCase {
    const char* name;
    ShaderKind shader;
    Color color;
    float reflectivity, metallic;
    bool throughBlock;  // set by a property block instead of the material
    int greenAtLeast, greenAtMost;
};

}  // namespace

// A slab facing the camera, no lights at all, under a green sky, black behind
// it: whatever green it shows is the sky it mirrors.
TEST(MaterialRender, ReflectionFollowsTheMaterialOnBothContexts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MirrorCase cases[] = {
        {"matt paint mirrors nothing", ShaderKind::Lit, Color::red, 0.0f, 0.0f, false, 0, 6},
        {"polished white metal mirrors the sky", ShaderKind::Lit, Color::white, 1.0f, 1.0f, false, 120, 255},
        {"red metal tints the green sky away", ShaderKind::Lit, Color::red, 1.0f, 1.0f, false, 0, 6},
        {"a clear coat mirrors a little head-on", ShaderKind::Lit, Color::red, 0.05f, 0.0f, false, 12, 90},
        {"a property block sets the reflection", ShaderKind::Lit, Color::white, 1.0f, 1.0f, true, 120, 255},
        {"glass mirrors the sky too", ShaderKind::Transparent, {1, 1, 1, 0.4f}, 1.0f, 1.0f, false, 120, 255},
        {"an unlit surface mirrors nothing", ShaderKind::Unlit, Color::black, 1.0f, 1.0f, false, 0, 6},
        {"a bad number mirrors nothing", ShaderKind::Lit, Color::black, nan, 0.0f, false, 0, 6},
    };
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "GL ES 3.0" : "GL 3.3");
        auto scene = Offscreen::Make(gles);
        if (!scene) {
            if (!gles) GTEST_SKIP() << "no OpenGL 3.3 context here";
            continue;  // no GL ES here: the desktop run stands
        }
        RenderSettings::ambientLight = Color::black;
        RenderSettings::skyColor = {0, 0.8f, 0, 1};
        RenderSettings::horizonColor = {0, 0.8f, 0, 1};
        // Black behind the slab, so see-through glass shows only what it mirrors.
        auto& backdrop = GameObject::Create("Backdrop");
        backdrop.GetTransform().SetPosition({0, 0, 6});
        backdrop.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreateCube({20, 20, 0.2f}));
        backdrop.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create(ShaderKind::Unlit, Color::black));
        auto& slab = GameObject::Create("Slab");
        slab.GetTransform().SetPosition({0, 0, 3});
        slab.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreateCube({3, 3, 0.2f}));
        auto& renderer = slab.AddComponent<MeshRenderer>();
        for (const MirrorCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto m = Material::Create(c.shader, c.color, c.name);
            m->smoothness = 1.0f;
            MaterialPropertyBlock block;
            if (c.throughBlock) {
                block.SetFloat("_Reflectivity", c.reflectivity);
                block.SetFloat("_Metallic", c.metallic);
            } else {
                m->reflectivity = c.reflectivity;
                m->metallic = c.metallic;
            }
            renderer.SetSharedMaterial(m);
            renderer.SetPropertyBlock(block);
            const Rgb px = scene->Centre();
            EXPECT_GE(px[1], c.greenAtLeast) << Show(px);
            EXPECT_LE(px[1], c.greenAtMost) << Show(px);
            // Nothing lights it red or blue: no light source reaches it.
            EXPECT_LE(std::max(px[0], px[2]), 8) << Show(px);
        }
    }
}

// The ground under a contact shadow is darker than the ground beside it, by
// as much as its strength says.
TEST(MaterialRender, ContactShadowDarkensTheGroundUnderItsBox) {
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "GL ES 3.0" : "GL 3.3");
        auto scene = Offscreen::Make(gles);
        if (!scene) {
            if (!gles) GTEST_SKIP() << "no OpenGL 3.3 context here";
            continue;
        }
        RenderSettings::ambientLight = {0.8f, 0.8f, 0.8f, 1};
        scene->camera->GetTransform().SetPosition({0, 6, 0});
        scene->camera->GetTransform().SetRotation(Quaternion::Euler(90, 0, 0));
        auto& ground = GameObject::Create("Ground");
        ground.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreatePlane(30, 30, 2, 2));
        ground.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create(ShaderKind::Lit, {0.6f, 0.6f, 0.6f, 1}));
        auto& car = GameObject::Create("Car");
        car.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
        auto& contact = car.AddComponent<ContactShadow>();
        contact.halfWidth = 0.8f;
        contact.halfLength = 1.5f;
        const int edge = 2;  // a pixel near the frame's corner: about 3 m out, off the footprint
        const struct {
            float strength, lift;
            bool darker;
        } cases[] = {{0.7f, 0.0f, true}, {1.0f, 0.0f, true}, {0.0f, 0.0f, false}, {1.0f, 1.5f, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE("strength " + std::to_string(c.strength) + ", lifted " + std::to_string(c.lift) + " m");
            contact.strength = c.strength;
            car.GetTransform().SetPosition({0, c.lift, 0});
            const Rgb under = scene->Centre();
            const Rgb beside = scene->At(edge, edge);
            ASSERT_GT(beside[0], 60) << "the ground is lit";
            if (c.darker) {
                // The middle of the footprint keeps about 1 - strength of the ambient light.
                EXPECT_LT(under[0], beside[0] * (1.0f - c.strength * 0.6f)) << Show(under) << " beside " << Show(beside);
            } else {
                EXPECT_NEAR(under[0], beside[0], 3) << Show(under) << " beside " << Show(beside);
            }
        }
    }
}

// What the frame carries: the shadows in view, nearest first, at most eight;
// switched off, zero strength, not finite or out of view, none.
TEST(MaterialRender, FrameCarriesTheNearestContactShadowsInView) {
    World world;
    auto backend = std::make_unique<NullRenderBackend>();
    NullRenderBackend* null = backend.get();
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    auto& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    auto add = [](Vector3 at, float strength) -> ContactShadow& {
        auto& o = GameObject::Create("Shadowed");
        o.GetTransform().SetPosition(at);
        auto& c = o.AddComponent<ContactShadow>();
        c.strength = strength;
        return c;
    };
    for (int i = 10; i >= 1; --i) add({0, -1, 5.0f * i}, 0.5f);  // made far to near
    add({0, -1, 2}, 0.0f);
    add({0, -1, 3}, std::numeric_limits<float>::quiet_NaN());
    add({0, -1, -20}, 0.5f);  // behind the camera
    add({0, -1, 4}, 0.5f).SetEnabled(false);
    auto& turned = add({0, -1, 4.5f}, 0.5f);
    turned.GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));  // on its side: the width axis points up
    render.RenderFrame();
    ASSERT_EQ(null->Frames().size(), 1u);
    const auto& shadows = null->Frames()[0].contactShadows;
    ASSERT_EQ(static_cast<int>(shadows.size()), RenderBackend::kMaxContactShadows);
    EXPECT_FLOAT_EQ(shadows[0].ground.z, 4.5f);
    for (std::size_t i = 1; i < shadows.size(); ++i) {
        EXPECT_FLOAT_EQ(shadows[i].ground.z, 5.0f * static_cast<float>(i)) << i;
        EXPECT_NEAR(shadows[i].rightX * shadows[i].rightX + shadows[i].rightZ * shadows[i].rightZ, 1.0f, 1e-4f);
    }
    EXPECT_NEAR(shadows[0].rightX * shadows[0].rightX + shadows[0].rightZ * shadows[0].rightZ, 1.0f, 1e-4f);
}
