// A car drawn offscreen: what it costs in draw calls (its fixed panels,
// cabin and wheels share meshes), and its own materials reaching the shader.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "vehicle/models/CarBodyPlan.h"
#include "vehicle/models/CarModelBuilder.h"

using namespace platform;
using namespace Velk;

namespace {

struct CarScene {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    Transform* camera = nullptr;
    GameObject* car = nullptr;

    explicit CarScene(const std::string& carType, bool sun) {
        Window::Settings ws;
        ws.width = 320;
        ws.height = 180;
        ws.hidden = true;
        ws.vsync = false;
        ws.resizable = false;
        window = Window::Create(ws);
        if (!window) return;
        Time::Reset();
        world = std::make_unique<World>();
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        if (!backend) return;
        render = &world->AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        RenderSettings::Reset();
        auto& cam = GameObject::Create("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        camera = &cam.GetTransform();
        camera->SetPosition({4.0f, 2.5f, 6.0f});
        camera->LookAt(Vector3{0, 0.7f, 0});
        if (sun) {
            auto& s = GameObject::Create("Sun");
            s.GetTransform().SetRotation(Quaternion::Euler(50, 30, 0));
            auto& l = s.AddComponent<Light>();
            l.type = LightType::Directional;
            l.shadows = LightShadows::Soft;
        }
        car = &GameObject::Create(carType);
        CarModelBuilder::Build(*CarBodyPlan::Preset(carType), *car);
    }
    ~CarScene() {
        world.reset();
        RenderSettings::Reset();
    }
    bool Ready() const { return render && car; }
};

}  // namespace

// With the sun's shadows on, one car in full view: its draw calls (what the
// frame costs with it less what it costs without it) stay within a bound;
// every rival on a start grid pays this again.
TEST(CarRender, OneCarCostsFewDrawCalls) {
    for (const std::string& type : CarBodyPlan::PresetNames()) {
        SCOPED_TRACE(type);
        CarScene scene(type, true);
        if (!scene.window) GTEST_SKIP() << "no GL context here";
        ASSERT_TRUE(scene.Ready());
        scene.render->RenderFrame();
        const RenderStats with = scene.render->Stats();
        scene.car->SetActive(false);
        scene.render->RenderFrame();
        const RenderStats without = scene.render->Stats();
        const int draws = with.drawCalls - without.drawCalls;
        const int shadows = with.shadowDrawCalls - without.shadowDrawCalls;
        EXPECT_GT(draws, 15) << "the car was drawn";
        // 39 to 47 now, 72 to 80 before the shared meshes.
        EXPECT_LE(draws, 50) << "shadow draws " << shadows;
        EXPECT_LE(shadows, 12);
    }
}

// No light at all under a green sky: the roof's paint shows green only by
// mirroring the sky, so the car's paint settings reach the shader.
TEST(CarRender, PaintMirrorsTheSkyAndSitsOnAContactShadow) {
    CarScene scene("Velk86_Stock", false);
    if (!scene.window) GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(scene.Ready());
    RenderSettings::ambientLight = Color::black;
    RenderSettings::skyColor = {0, 0.8f, 0, 1};
    RenderSettings::horizonColor = {0, 0.8f, 0, 1};
    scene.camera->SetPosition({0, 8, 0.2f});
    scene.camera->SetRotation(Quaternion::Euler(90, 0, 0));
    auto centre = [&] {
        scene.render->RenderFrame();
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(scene.render->Backend().ReadPixels(px, w, h));
        const std::size_t i = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
        return i + 2 < px.size() ? std::array<int, 3>{px[i], px[i + 1], px[i + 2]} : std::array<int, 3>{-1, -1, -1};
    };
    const auto roof = centre();
    EXPECT_GE(roof[1], 12) << "green " << roof[1];
    EXPECT_LE(std::max(roof[0], roof[2]), 8) << "no light reaches it";

    // The car stands on a footprint as wide and long as its body.
    const auto* contact = scene.car->GetComponent<ContactShadow>();
    ASSERT_NE(contact, nullptr);
    const CarBodyPlan plan = *CarBodyPlan::Preset("Velk86_Stock");
    EXPECT_NEAR(contact->halfWidth * 2, plan.width, 0.01f);
    EXPECT_NEAR(contact->halfLength * 2, plan.length, plan.length * 0.03f);
    EXPECT_GT(contact->strength, 0.3f);
}

// What each part is made of, read from the built car's renderers.
TEST(CarRender, PartsAreMadeOfTheirMaterials) {
    World world;
    GameObject& root = GameObject::Create("Car");
    CarModelBuilder::Build(*CarBodyPlan::Preset("ZUV_4x4"), root);
    struct Expect {
        const char* object;
        ShaderKind shader;
        float minReflect, maxReflect, metallic, minSmooth, maxSmooth;
    };
    const Expect table[] = {
        {"Body_Shell", ShaderKind::Lit, 0.03f, 0.1f, 0.0f, 0.7f, 1.0f},        // clear-coated paint
        {"Handle", ShaderKind::Lit, 0.5f, 1.0f, 1.0f, 0.85f, 1.0f},            // chrome
        {"Rim", ShaderKind::Lit, 0.3f, 1.0f, 0.6f, 0.5f, 0.9f},                // painted alloy
        {"Tyre", ShaderKind::Lit, 0.0f, 0.03f, 0.0f, 0.0f, 0.2f},              // matt rubber
        {"Glass_Windscreen", ShaderKind::Transparent, 0.05f, 0.15f, 0.0f, 0.9f, 1.0f},
        {"Interior", ShaderKind::Lit, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.object);
        MeshRenderer* found = nullptr;
        for (auto* r : root.GetComponentsInChildren<MeshRenderer>(true))
            if (r->GetGameObject().Name() == e.object) found = r;
        ASSERT_NE(found, nullptr);
        const auto m = found->SharedMaterial();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->shader, e.shader);
        EXPECT_GE(m->reflectivity, e.minReflect);
        EXPECT_LE(m->reflectivity, e.maxReflect);
        EXPECT_EQ(m->metallic, e.metallic);
        EXPECT_GE(m->smoothness, e.minSmooth);
        EXPECT_LE(m->smoothness, e.maxSmooth);
        if (e.shader == ShaderKind::Transparent) {
            EXPECT_LT(m->color.a, 0.5f) << "glass you can see through";
        }
        // Baked occlusion: the lowest point of a lit part is darker than its highest.
        if (e.shader == ShaderKind::Lit && std::string(e.object) != "Handle") {
            const auto mesh = found->GetComponent<MeshFilter>()->SharedMesh();
            const auto& v = mesh->Vertices();
            const auto& c = mesh->Colors();
            ASSERT_EQ(c.size(), v.size());
            std::size_t lo = 0, hi = 0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (v[i].y < v[lo].y) lo = i;
                if (v[i].y > v[hi].y) hi = i;
            }
            if (std::string(e.object) != "Tyre" && std::string(e.object) != "Rim") {
                EXPECT_LT(c[lo].r, c[hi].r);
            }
        }
    }
}
