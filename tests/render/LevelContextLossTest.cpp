// A lost GL context in a running level, and the app coming back to the
// foreground: the level's scenery (merged stripes, ground, terrain patches)
// is made again from what its owners keep, and the picture is the one before.
#include <gtest/gtest.h>

// epoxy before anything that could pull in GL headers.
#include <epoxy/gl.h>
#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/EngineSetup.h"
#include "game/world/TrackBuilder.h"
#include "platform/app/Window.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "tests/game/LevelWorld.h"
#include "tests/render/LostContext.h"

using namespace platform;

namespace {

using testing_support::LostContext;

// The app's return to the foreground as SDL delivers it: queued, then pumped by the window.
void ReturnToForeground(Window& window) {
    SDL_Event e{};
    e.type = SDL_APP_DIDENTERFOREGROUND;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    window.PumpEvents();
}

// Meshes drawn by the scene's renderers that keep no CPU copy once uploaded.
std::vector<const Mesh*> UnreadableMeshes() {
    std::vector<const Mesh*> out;
    for (Renderer* r : Renderer::All())
        if (auto* filter = r->GetGameObject().GetComponent<MeshFilter>())
            if (const Mesh* m = filter->SharedMesh().get(); m && !m->isReadable) out.push_back(m);
    return out;
}

// A level (or a scene) on a hidden window with the GL renderer, wired to the
// window as the game wires it.
class LevelContextLoss : public testing_support::LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        window_ = testing_support::SmallHiddenWindow();
        if (!window_) GTEST_SKIP() << "no GL context here";
        auto backend = RenderSystem::CreateGLBackend(window_->Handle());
        if (!backend) GTEST_SKIP() << "the GL renderer cannot start here";
        // The UI before the renderer, as the game has them: a frame shows its own HUD.
        world_->AddSystem(std::make_unique<UISystem>());
        render_ = &world_->AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        crumple::CheckRenderingOnForeground(*window_, *render_);
    }
    void TearDown() override {
        // The renderer's objects go while the context they were made in (or the fresh one) is current.
        world_.reset();
        lost_.reset();
        LevelWorld::TearDown();
        window_.reset();
    }

    // The world drawn again as it stands, nothing moved (rivals idle on the
    // spot even in a frame of no time).
    std::vector<std::uint8_t> Frame() {
        render_->RenderFrame();
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(render_->Backend().ReadPixels(px, w, h));
        return px;
    }

    // What a lost context leaves behind the same handle: none of the renderer's
    // programs (the rest of its objects are left as they are, unused).
    static void EmptyCurrentContext() {
        for (GLuint name = 1; name < 4096; ++name)
            if (glIsProgram(name)) glDeleteProgram(name);
    }

    // A whole frame of no time, the HUD drawn too (rivals would idle on the spot).
    std::vector<std::uint8_t> TickedFrame() {
        world_->Tick(0.0f);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(render_->Backend().ReadPixels(px, w, h));
        return px;
    }

    void LoseContext() {
        lost_ = std::make_unique<LostContext>(window_->Handle());
        ASSERT_TRUE(lost_->Ok()) << SDL_GetError();
    }

    static long Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size()) return static_cast<long>(std::max(a.size(), b.size()));
        long off = 0;
        for (std::size_t i = 0; i < a.size(); ++i) off += a[i] != b[i];
        return off;
    }

    // Opens the level and waits until its car is handed over.
    bool StartLevel(int mode, int level) {
        if (!Game::StartScreen::StartLevel(mode, level)) return false;
        for (int i = 0; i < 180; ++i) {
            Tick(1);
            Game::Controller* c = Game::Controller::Instance();
            if (c && c->CurrentCar()) return true;
        }
        return false;
    }

    std::unique_ptr<Window> window_;
    RenderSystem* render_ = nullptr;
    std::unique_ptr<LostContext> lost_;
};

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// Level 1-1 (ground, road, barriers) and a quarry level (a canyon over its own
// ground): every mesh that frees its CPU copy comes back, byte for byte. The
// app comes back with a new context, or with its own emptied (the same handle,
// its objects gone: only the look at the renderer's names can tell).
TEST_F(LevelContextLoss, ALevelLooksTheSameAfterTheAppReturnsWithANewContext) {
    struct Case {
        const char* name;
        int mode, level;
        bool freshContext;
    };
    for (const Case& c : {Case{"1-1, a new context", 0, 1, true}, Case{"3-1, a new context", 2, 1, true},
                          Case{"1-1, its own context emptied", 0, 1, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartLevel(c.mode, c.level));
        Tick(30);
        const std::vector<std::uint8_t> before = Frame();
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(Differing(before, Frame()), 0) << "two frames already differ: nothing to compare";
        const std::vector<const Mesh*> unreadable = UnreadableMeshes();
        ASSERT_FALSE(unreadable.empty()) << "the level keeps some scenery on the GPU only";
        for (const Mesh* m : unreadable) {
            EXPECT_TRUE(m->CpuCopyReleased()) << m->name;
            EXPECT_TRUE(m->remake) << m->name << " cannot be made again after a lost context";
        }

        const int restores = render_->ContextRestores();
        if (c.freshContext) LoseContext();
        else EmptyCurrentContext();
        ReturnToForeground(*window_);
        const std::vector<std::uint8_t> after = Frame();
        EXPECT_EQ(render_->ContextRestores(), restores + 1);
        EXPECT_EQ(render_->Backend().LostMeshCount(), 0);
        EXPECT_EQ(Differing(before, after), 0) << "bytes of the frame changed after the context was made again";
        for (const Mesh* m : unreadable) EXPECT_TRUE(m->CpuCopyReleased()) << m->name << " kept its rebuilt copy";
        if (!c.freshContext) continue;
        // Back on the first context for the next level; the renderer follows it again.
        lost_.reset();
        EXPECT_EQ(Differing(before, Frame()), 0);
        EXPECT_EQ(render_->ContextRestores(), restores + 2);
    }
}

// The HUD's panels, text and icons (textures of their own) come back with the level.
TEST_F(LevelContextLoss, TheHudComesBackWithTheLevel) {
    ASSERT_TRUE(StartLevel(0, 1));
    Tick(30);
    const std::vector<std::uint8_t> before = TickedFrame();
    ASSERT_EQ(Differing(before, TickedFrame()), 0) << "two frames already differ: nothing to compare";
    ASSERT_GT(Differing(before, Frame()), 1000) << "the HUD is drawn (a frame without it differs)";
    LoseContext();
    ReturnToForeground(*window_);
    EXPECT_EQ(Differing(before, TickedFrame()), 0);
    EXPECT_EQ(render_->ContextRestores(), 1);
}

// Back in the foreground with the context whole, the renderer only looks:
// nothing is made again, no mesh uploaded again.
TEST_F(LevelContextLoss, ReturningWithTheContextWholeRestoresNothing) {
    ASSERT_TRUE(StartLevel(0, 1));
    Tick(10);
    const std::vector<std::uint8_t> before = Frame();
    std::vector<std::pair<const Mesh*, const void*>> uploads;
    for (Renderer* r : Renderer::All())
        if (auto* filter = r->GetGameObject().GetComponent<MeshFilter>())
            if (const Mesh* m = filter->SharedMesh().get(); m && m->gpu) uploads.push_back({m, m->gpu.get()});
    ASSERT_FALSE(uploads.empty());

    const int checks = render_->ContextChecks();
    ReturnToForeground(*window_);
    EXPECT_EQ(render_->ContextChecks(), checks) << "the check waits for the next frame";
    EXPECT_EQ(Differing(before, Frame()), 0);
    EXPECT_EQ(render_->ContextChecks(), checks + 1) << "the foreground event asks for a look at the context";
    EXPECT_EQ(render_->ContextRestores(), 0);
    for (const auto& [mesh, gpu] : uploads) EXPECT_EQ(mesh->gpu.get(), gpu) << mesh->name << " was uploaded again";
    Frame();
    EXPECT_EQ(render_->ContextChecks(), checks + 1) << "frames after it do not look again";
}

// The hand-laid pieces of a test track: merged stripes of boxes and of any
// shape, and a two-surface terrain patch, each made again after a loss.
TEST_F(LevelContextLoss, StripesAndTerrainPatchesAreMadeAgain) {
    world_->BeginConstruction();
    auto& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.GetTransform().SetPositionAndRotation({0, 6, -6}, Quaternion::Euler(30, 0, 0));
    auto& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().type = LightType::Directional;
    sun.GetTransform().SetRotation(Quaternion::Euler(50, 30, 0));
    Game::TrackBuilder b;
    const auto red = Game::TrackBuilder::Paint(Color::red, "Red");
    const auto white = Game::TrackBuilder::Paint(Color::white, "White");
    for (int i = 0; i < 8; ++i) b.Stripe({-3.0f + i, 0.5f, 4.0f + i * 0.5f}, {0.4f, 1.0f, 0.4f}, i % 2 ? red : white);
    b.Stripe(Mesh::CreateCylinder(0.5f, 1.0f, 12), {2, 1, 6}, {1, 2, 1}, Quaternion::Euler(0, 0, 30), red);
    b.FlushStripes(true);
    Game::TrackBuilder::TerrainPatch patch;
    patch.corner = {-10, 0, 0};
    patch.size = {20, 20};
    patch.resolution = 9;
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i) patch.heights.push_back(0.15f * static_cast<float>((i * 7 + j * 3) % 5));
    for (int c = 0; c < 64; ++c) patch.surfaceOfCell.push_back((c / 3) % 2);
    patch.materials[0] = Game::TrackBuilder::Paint({0.3f, 0.6f, 0.2f, 1}, "Grass");
    patch.materials[1] = Game::TrackBuilder::Paint({0.6f, 0.5f, 0.3f, 1}, "Dirt");
    b.Terrain("Patch", patch);
    world_->EndConstruction();

    const std::vector<std::uint8_t> before = Frame();
    const std::vector<const Mesh*> unreadable = UnreadableMeshes();
    ASSERT_EQ(unreadable.size(), 4u) << "two stripe batches and the patch's two surfaces";
    LoseContext();
    ReturnToForeground(*window_);
    const std::vector<std::uint8_t> after = Frame();
    EXPECT_EQ(render_->Backend().LostMeshCount(), 0);
    EXPECT_EQ(Differing(before, after), 0);
}

// What a batch or patch is made again from gives the data it was first built
// with, exactly, and nothing when its source is gone.
TEST(TrackRemake, MadeAgainIsTheSameData) {
    platform::World w;
    w.BeginConstruction();
    Game::TrackBuilder b;
    const auto paint = Game::TrackBuilder::Paint(Color::white, "Line");
    for (int i = 0; i < 5; ++i)
        b.Stripe(Mesh::CreateSphere(0.5f, 8, 6), {0.3f * i, 0.1f, 2.0f * i}, {1, 0.5f, 2}, Quaternion::Euler(0, 17.0f * i, 0), paint);
    b.Stripe({0, 0, 1}, {0.2f, 0.01f, 3}, paint);
    b.FlushStripes();
    Game::TrackBuilder::TerrainPatch patch;
    patch.resolution = 5;
    patch.heights.assign(25, 0.0f);
    for (std::size_t k = 0; k < patch.heights.size(); ++k) patch.heights[k] = 0.1f * static_cast<float>(k % 7);
    patch.surfaceOfCell = {0, 1, 1, 0, 1};  // the rest of the cells: surface 0
    GameObject& ground = b.Terrain("Patch", patch);
    w.EndConstruction();

    const std::vector<const Mesh*> meshes = UnreadableMeshes();
    ASSERT_EQ(meshes.size(), 3u);
    for (const Mesh* m : meshes) {
        SCOPED_TRACE(m->name);
        ASSERT_TRUE(m->remake);
        Mesh again;
        ASSERT_TRUE(m->remake(again));
        EXPECT_TRUE(SameBytes(again.Vertices(), m->Vertices()));
        EXPECT_TRUE(SameBytes(again.Normals(), m->Normals()));
        EXPECT_TRUE(SameBytes(again.UV(), m->UV()));
        EXPECT_EQ(again.AllTriangles(), m->AllTriangles());
        const Bounds a = again.GetBounds(), o = m->GetBounds();
        EXPECT_EQ(std::memcmp(&a, &o, sizeof a), 0) << "bounds";
    }
    // Without its collider, a patch surface cannot be made again (and says so).
    GameObject::DestroyImmediate(ground.GetComponent<TerrainCollider>());
    int refused = 0;
    for (const Mesh* m : meshes) {
        Mesh again;
        if (m->name.rfind("Patch", 0) == 0) refused += !m->remake(again);
    }
    EXPECT_EQ(refused, 2);
}
