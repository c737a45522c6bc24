// A locked car's grey look: a material's "_Saturation" drawn by the real
// renderer, full colour at 1, grey at 0, halfway between at 0.5.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "tests/support/GoldenImage.h"

using namespace platform;

namespace {

// The middle pixel of a frame filled by an unlit red quad of the given saturation.
bool CentrePixel(float saturation, int rgb[3]) {
    auto window = testsupport::OffscreenWindow(64, 64);
    if (!window) return false;
    Time::Reset();
    World world;
    auto backend = RenderSystem::CreateGLBackend(window->Handle());
    if (!backend) return false;
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    world.RegisterScene({"Quad", nullptr, [saturation](Scene, const std::shared_ptr<void>&) {
                             auto& cam = GameObject::Create("Camera");
                             cam.SetTag("MainCamera");
                             auto& c = cam.AddComponent<Camera>();
                             c.clearFlags = CameraClearFlags::SolidColor;
                             c.backgroundColor = Color::black;
                             auto& quad = GameObject::Create("Quad");
                             quad.GetTransform().SetPosition({0, 0, 3});
                             quad.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreateCube({4, 4, 0.1f}));
                             auto m = Material::Create(ShaderKind::Unlit, Color(0.9f, 0.2f, 0.1f, 1), "Red");
                             m->SetFloat("_Saturation", saturation);
                             quad.AddComponent<MeshRenderer>().SetSharedMaterial(m);
                         }});
    if (!world.LoadSceneNow("Quad").IsValid()) return false;
    world.Tick(1.0f / 60.0f);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!render.Backend().ReadPixels(px, w, h) || w != 64 || h != 64) return false;
    const std::size_t i = (static_cast<std::size_t>(32) * 64 + 32) * 4;
    for (int k = 0; k < 3; ++k) rgb[k] = px[i + static_cast<std::size_t>(k)];
    return true;
}

}  // namespace

TEST(Desaturation, SaturationDrawsFullColourGreyAndBetween) {
    int full[3], grey[3], half[3];
    if (!CentrePixel(1.0f, full)) GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(CentrePixel(0.0f, grey));
    ASSERT_TRUE(CentrePixel(0.5f, half));
    EXPECT_GT(full[0], full[1] + 100) << "red at full saturation";
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[1], grey[2], 2);
    EXPECT_GT(grey[0], 40) << "grey, not black";
    EXPECT_LT(half[0], full[0]);
    EXPECT_GT(half[0], grey[0]);
}

TEST(Desaturation, MaterialsStartInFullColourAndKeepTheProperty) {
    Material m;
    EXPECT_EQ(m.GetFloat("_Saturation"), 1.0f);
    EXPECT_TRUE(m.HasProperty("_Saturation"));
    m.SetFloat("_Saturation", 0.25f);
    EXPECT_EQ(m.saturation, 0.25f);
    Material copy = m;
    EXPECT_EQ(copy.GetFloat("_Saturation"), 0.25f);
}
