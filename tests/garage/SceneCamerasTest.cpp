// The scene cameras: the settings picked by the screen's shape, the trigger
// that hands the view to a cinematic camera and back, the garage's turntable.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/VehicleController.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Json.h"
#include "vehicle/camera/LevelCameras.h"
#include "vehicle/camera/SceneCameras.h"
#include "vehicle/damage/VehicleDamageController.h"

using namespace Game;
using platform::GameObject;

namespace {

class SceneCameras : public testing::Test {
protected:
    void SetUp() override {
        platform::Time::Reset();
        world_ = std::make_unique<platform::World>();
        world_->AddSystem(std::make_unique<platform::PhysicsWorld>());
    }
    void TearDown() override {
        world_.reset();
        platform::Screen::SetSize(1280, 720);
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) world_->Tick(kDt);
    }
    // A car with a body collider and a damage controller; tagged "Bot" when asked.
    platform::Collider& Car(const char* name, bool bot) {
        auto& car = GameObject::Create(name);
        if (bot) car.SetTag("Bot");
        car.AddComponent<Velk::VehicleController>();
        car.AddComponent<Velk::VehicleDamageController>();
        return GameObject::Create("Body collider", &car.GetTransform()).AddComponent<platform::BoxCollider>();
    }
    static constexpr float kDt = 1.0f / 60.0f;
    std::unique_ptr<platform::World> world_;
};

}  // namespace

TEST(CameraAspect, NearestEntryWinsAndTheFirstOnATie) {
    const std::vector<CameraSettings> two = {{16.0f / 9.0f, 40, 0, 5}, {4.0f / 3.0f, 50, 0, 6}};
    struct Case {
        float aspect;
        int chosen;
    };
    const Case cases[] = {{19.5f / 9.0f, 0}, {16.0f / 9.0f, 0}, {4.0f / 3.0f, 1}, {1.0f, 1},
                          {(16.0f / 9.0f + 4.0f / 3.0f) / 2.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(CameraAspectRatioFitter::Choose(two, c.aspect), c.chosen) << c.aspect;
    EXPECT_EQ(CameraAspectRatioFitter::Choose({}, 1.5f), -1);
}

TEST(CameraAspect, PresetsKeepTheWidthOnATabletAndTheHeightOnAPhone) {
    const auto presets = CameraAspectRatioFitter::Presets(40.0f);
    ASSERT_EQ(presets.size(), 3u);
    const int desktop = CameraAspectRatioFitter::Choose(presets, 16.0f / 9.0f);
    const int phone = CameraAspectRatioFitter::Choose(presets, 19.5f / 9.0f);
    const int tablet = CameraAspectRatioFitter::Choose(presets, 4.0f / 3.0f);
    EXPECT_NE(desktop, phone);
    EXPECT_NE(desktop, tablet);
    EXPECT_NEAR(presets[static_cast<std::size_t>(desktop)].Fov, 40.0f, 1e-3f);
    EXPECT_NEAR(presets[static_cast<std::size_t>(phone)].Fov, 40.0f, 1e-3f);
    // The tablet sees as wide as 16:9 does: tan(v/2) * aspect is the same.
    auto halfWidth = [](const CameraSettings& s) {
        return std::tan(0.5f * s.Fov * platform::Mathf::Deg2Rad) * s.AspectRatio;
    };
    EXPECT_NEAR(halfWidth(presets[static_cast<std::size_t>(tablet)]),
                halfWidth(presets[static_cast<std::size_t>(desktop)]), 1e-3f);
    EXPECT_GT(presets[static_cast<std::size_t>(tablet)].Fov, 40.0f);
}

TEST_F(SceneCameras, FitterFollowsTheScreenShape) {
    auto& camObject = GameObject::Create("Main Camera");
    auto& cam = camObject.AddComponent<platform::Camera>();
    auto& holder = GameObject::Create("Holder");
    auto& fit = camObject.AddComponent<CameraAspectRatioFitter>();
    fit._mainCamera = &cam;
    fit._quad = &holder.GetTransform();
    fit._settings = {{16.0f / 9.0f, 40, 1.5f, 5}, {19.5f / 9.0f, 38, 2.0f, 5}, {4.0f / 3.0f, 50, 0.5f, 6}};
    struct Case {
        int w, h;
        float fov, x;
    };
    const Case cases[] = {{1280, 720, 40, 1.5f}, {2340, 1080, 38, 2.0f}, {2048, 1536, 50, 0.5f}};
    for (const Case& c : cases) {
        platform::Screen::SetSize(c.w, c.h);
        Tick(1);
        EXPECT_FLOAT_EQ(cam.fieldOfView, c.fov) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(holder.GetTransform().LocalPosition().x, c.x);
    }
}

TEST_F(SceneCameras, TriggerHandsTheViewOverAndBack) {
    auto& chaseObject = GameObject::Create("Chase");
    auto& chase = chaseObject.AddComponent<CameraAspectRatioFitter>();  // any behaviour stands for the chase camera
    auto& camObject = GameObject::Create("Main Camera");
    auto& cam = camObject.AddComponent<platform::Camera>();
    auto& cinematic = camObject.AddComponent<CinematicCamera>();
    cinematic.mainCamera = &cam;
    cinematic.position = {10, 5, 0};
    cinematic.blendTime = 0.5f;
    cinematic.SetEnabled(false);
    auto& switcher = GameObject::Create("Camera switch").AddComponent<CameraSwitcher>();
    switcher.chaseCamera = &chase;
    switcher.cinematicCamera = &cinematic;
    switcher.holdSeconds = 2.0f;
    int takenOver = 0;
    switcher.onTakeOver = [&] { ++takenOver; };
    Tick(1);

    // A bot passing takes no damage afterwards and leaves the view alone.
    platform::Collider& bot = Car("Bot car", true);
    Tick(1);
    switcher.OnTriggerEnter(bot);
    EXPECT_EQ(bot.GetComponentInParent<Velk::VehicleDamageController>()->DamageFactor, 0.0f);
    EXPECT_FALSE(switcher.HasTakenOver());
    EXPECT_TRUE(chase.Enabled());

    platform::Collider& player = Car("Player car", false);
    Tick(1);
    switcher.OnTriggerEnter(player);
    EXPECT_EQ(player.GetComponentInParent<Velk::VehicleDamageController>()->DamageFactor, 2.0f);
    EXPECT_TRUE(switcher.HasTakenOver());
    EXPECT_EQ(takenOver, 1);
    EXPECT_FALSE(chase.Enabled());
    EXPECT_TRUE(cinematic.Enabled());
    Tick(60);
    // Blended to the cinematic point, looking at the car.
    EXPECT_LT((cam.GetTransform().Position() - platform::Vector3{10, 5, 0}).SqrMagnitude(), 1e-4f);
    switcher.OnTriggerEnter(player);  // still in the zone: no second take-over
    EXPECT_EQ(takenOver, 1);

    Tick(70);  // past the two seconds of hold
    EXPECT_FALSE(switcher.HasTakenOver());
    EXPECT_TRUE(chase.Enabled());
    EXPECT_FALSE(cinematic.Enabled());
}

TEST_F(SceneCameras, TurntableSpinsStopsWhileDraggedAndResumesAfterThePause) {
    auto& table = GameObject::Create("Turntable");
    auto& spin = table.AddComponent<CameraScroll>();
    spin._delayBeforeAutoScroll = 1.0f;
    spin._autoScrollSpeed = 90.0f;
    Tick(1);
    float last = table.GetTransform().EulerAngles().y;
    // Degrees turned since the last call.
    auto turned = [&] {
        const float now = table.GetTransform().EulerAngles().y;
        const float d = std::abs(platform::Mathf::DeltaAngle(last, now));
        last = now;
        return d;
    };
    const CameraScroll::Drag idle;
    // It opens spinning, speeding up towards 90 degrees a second.
    for (int i = 0; i < 120; ++i) spin.Advance(kDt, idle);
    EXPECT_GT(turned(), 100.0f);
    EXPECT_GT(spin.SpeedFactor(), 0.9f);

    CameraScroll::Drag press;
    press.began = press.held = true;
    spin.Advance(kDt, press);
    turned();
    CameraScroll::Drag still;
    still.held = true;
    // The spin glides out under a held, unmoving pointer, then the car rests.
    for (int i = 0; i < 60; ++i) spin.Advance(kDt, still);
    const float glide = turned();
    EXPECT_GT(glide, 5.0f);
    EXPECT_LT(glide, 40.0f);
    for (int i = 0; i < 30; ++i) spin.Advance(kDt, still);
    EXPECT_TRUE(spin.IsDragging());
    EXPECT_LT(turned(), 0.5f) << "a held, unmoving pointer holds the car";

    CameraScroll::Drag drag = still;
    drag.deltaX = 200.0f;
    for (int i = 0; i < 30; ++i) spin.Advance(kDt, drag);
    EXPECT_GT(turned(), 10.0f) << "the drag turns it";

    CameraScroll::Drag release;
    release.ended = true;
    spin.Advance(kDt, release);
    EXPECT_FALSE(spin.IsDragging());
    turned();
    for (int i = 0; i < 30; ++i) spin.Advance(kDt, idle);
    EXPECT_LT(turned(), 1.5f) << "the pause after a drag";
    for (int i = 0; i < 180; ++i) spin.Advance(kDt, idle);
    EXPECT_GT(turned(), 20.0f) << "spinning again after the delay";
}

TEST(LevelCameraList, ReadsEntriesAndNamesTheFieldOfABadOne) {
    auto parse = [](const char* text, std::vector<std::string>* errors = nullptr) {
        auto json = platform::JsonValue::Parse(text);
        EXPECT_TRUE(json) << text;
        return LevelCameras::FromJson(*json, "Level_9_9.json", errors);
    };
    auto none = parse(R"({"pieces": []})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    auto one = parse(R"({"cameras": [{"trigger": [0, 2, 100], "position": [10, 4, 120], "hold": 2}]})");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_FLOAT_EQ((*one)[0].trigger.z, 100.0f);
    EXPECT_FLOAT_EQ((*one)[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ((*one)[0].hold, 2.0f);
    EXPECT_FLOAT_EQ((*one)[0].size.x, 16.0f);  // the default box

    struct Bad {
        const char* text;
        const char* field;
    };
    const Bad bad[] = {{R"({"cameras": [{"position": [1, 2, 3]}]})", "cameras[0].trigger"},
                       {R"({"cameras": [{"trigger": [0, 0, 1], "position": [1, 2, 3], "size": [0, 1, 1]}]})",
                        "cameras[0].size"},
                       {R"({"cameras": [{"trigger": [0, 0, 1], "position": [1, 2, 3], "hold": -1}]})",
                        "cameras[0].hold"},
                       {R"({"cameras": [3]})", "cameras[0]"},
                       {R"({"cameras": {"trigger": [0, 0, 1]}})", "cameras"}};
    for (const Bad& b : bad) {
        std::vector<std::string> errors;
        EXPECT_FALSE(parse(b.text, &errors)) << b.text;
        ASSERT_FALSE(errors.empty()) << b.text;
        EXPECT_NE(errors[0].find("Level_9_9.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(b.field), std::string::npos) << errors[0];
    }
}

// At least one level of every mode has a cinematic camera, and every list reads.
TEST(LevelCameraList, EveryModeHasALevelWithACinematicCamera) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    std::map<char, int> perMode;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CRUMPLE_CONTENT_DIR) / "levels")) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("Level_", 0) != 0) continue;
        auto json = platform::DataAssets::LoadJson("levels/" + name);
        ASSERT_TRUE(json) << name;
        auto cameras = LevelCameras::FromJson(*json, name + ".json");
        ASSERT_TRUE(cameras) << name;
        perMode[name[6]] += static_cast<int>(cameras->size());
    }
    ASSERT_EQ(perMode.size(), 3u);
    for (const auto& [mode, count] : perMode) EXPECT_GE(count, 1) << "mode " << mode;
}

TEST_F(SceneCameras, CinematicViewIsWiderOnATabletAndGivesThePoseBack) {
    auto& holder = GameObject::Create("Holder");
    auto& camObject = GameObject::Create("Main Camera", &holder.GetTransform());
    camObject.GetTransform().SetLocalPosition({0, 1, -5});
    auto& cam = camObject.AddComponent<platform::Camera>();
    cam.fieldOfView = 60.0f;
    auto& cinematic = camObject.AddComponent<CinematicCamera>();
    cinematic.mainCamera = &cam;
    cinematic.position = {20, 5, 0};
    cinematic.fov = 40.0f;
    cinematic.SetEnabled(false);
    Tick(1);
    struct Case {
        int w, h;
        bool wider;
    };
    for (const Case& c : {Case{1280, 720, false}, Case{2048, 1536, true}}) {
        platform::Screen::SetSize(c.w, c.h);
        cinematic.SetEnabled(true);
        Tick(60);
        if (c.wider) EXPECT_GT(cam.fieldOfView, 45.0f);
        else EXPECT_NEAR(cam.fieldOfView, 40.0f, 0.01f);
        cinematic.SetEnabled(false);
        EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);
        EXPECT_TRUE(camObject.GetTransform().LocalPosition() == platform::Vector3(0, 1, -5));
    }
}
