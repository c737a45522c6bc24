// Level themes and the off-track rule: the shipped themes load, bad theme files name the
// field, and a car is judged off the track only past the bounds or below the drop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/level/MapConfig.h"
#include "game/level/run/TrackBoundary.h"
#include "game/scenes/LevelScene.h"
#include "game/world/LevelTheme.h"
#include "game/world/LevelScenery.h"
#include "game/world/LevelTrack.h"
#include "game/world/TrackBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace {

using Game::LevelTheme;
using Game::TrackBoundary;

TEST(LevelThemeTest, EveryShippedLevelNamesATheme) {
    std::set<std::string> themes;
    for (const auto& mode : Game::MapConfigsCollection::Shared()->mapConfigs.at(0).mapConfigs)
        for (const auto& level : mode->levels) {
            auto track = Game::LevelTrack::Load(level.scene);
            ASSERT_TRUE(track) << level.scene;
            auto theme = LevelTheme::Load(track->theme);
            ASSERT_TRUE(theme) << level.scene << ": " << track->theme;
            EXPECT_FALSE(theme->layers.empty() && theme->edge != LevelTheme::Edge::Pier) << track->theme;
            themes.insert(track->theme);
        }
    // Each mode is its own place.
    EXPECT_GE(themes.size(), 3u);
}

TEST(LevelThemeTest, BadFieldsAreNamed) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"edge": "moat"})", "edge"},
        {R"({})", "edge"},
        {R"({"edge": "pier", "fog": {"density": 0.0001}})", "fog.density"},
        {R"({"edge": "pier", "sky": {"top": [1.5, 0, 0]}})", "sky.top"},
        {R"({"edge": "pier", "sky": {"clouds": 1.5}})", "sky.clouds"},
        {R"({"edge": "pier", "props": [{"type": "cargo", "every": 2}]})", "props[0].every"},
        {R"({"edge": "barrier", "ground": {"layers": [{"pattern": "lava"}]}})", "ground.layers[0].pattern"},
        {R"({"edge": "barrier", "props": [{"type": "crane", "every": 1}]})", "props[0].every"},
        {R"({"edge": "barrier", "props": [{"type": "crane", "side": "up"}]})", "props[0].side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = platform::JsonValue::Parse(c.json);
        ASSERT_TRUE(json);
        std::vector<std::string> errors;
        EXPECT_FALSE(LevelTheme::FromJson(*json, "content/themes/t.json", &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
    }
}

// The wheels stand on rays cast down onto the road: a ray anywhere on a long track must meet
// the road's top, not pass through it to the deck or ground below.
TEST(LevelThemeTest, WheelRaysMeetTheRoadTopAlongTheWholeTrack) {
    for (const char* name : {"docks", "proving_ground", "quarry"}) {
        SCOPED_TRACE(name);
        auto theme = LevelTheme::Load(name);
        ASSERT_TRUE(theme);
        platform::World w;
        w.AddSystem(std::make_unique<platform::PhysicsWorld>());
        w.BeginConstruction();
        const Game::RoadSpan span{7.0f, -40.0f, 880.0f};
        Game::LevelScenery scenery(*theme, span);
        auto& root = platform::GameObject::Create("Scenery");
        Game::TrackBuilder b(&root.GetTransform());
        scenery.Build(b);
        w.EndConstruction();
        int wrong = 0;
        for (float z = span.startZ + 0.5f; z < span.endZ; z += 1.37f)
            for (float x : {-6.0f, -0.9f, 0.9f, 6.0f}) {
                platform::RaycastHit hit;
                const bool met = platform::Physics::Raycast({x, 0.6f, z}, {0, -1, 0}, hit, 0.7f);
                if ((!met || std::fabs(hit.point.y) > 0.005f) && ++wrong <= 3)
                    ADD_FAILURE() << "x " << x << " z " << z << (met ? " met y " : " missed ") << (met ? hit.point.y : 0.0f)
                                  << " " << (met && hit.collider ? hit.collider->GetGameObject().Name() : std::string());
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Each theme lights its own day: the sky's cloud cover, the sun and the fog reach the renderer.
TEST(LevelThemeTest, ThemesLightTheirOwnDay) {
    std::set<float> covers;
    for (const char* name : {"docks", "proving_ground", "quarry"}) {
        SCOPED_TRACE(name);
        auto theme = LevelTheme::Load(name);
        ASSERT_TRUE(theme);
        platform::World w;
        w.BeginConstruction();
        platform::RenderSettings::Reset();
        Game::LevelScenery(*theme, {}).Light();
        w.EndConstruction();
        EXPECT_FLOAT_EQ(platform::RenderSettings::cloudCover, theme->clouds);
        EXPECT_FLOAT_EQ(platform::RenderSettings::fogDensity, theme->fogDensity);
        EXPECT_TRUE(platform::RenderSettings::fog);
        covers.insert(theme->clouds);
    }
    platform::RenderSettings::Reset();
    EXPECT_EQ(platform::RenderSettings::cloudCover, 0.0f);
    // A clear noon, an overcast harbour, a late afternoon: three different skies.
    EXPECT_EQ(covers.size(), 3u);
}

TEST(LevelThemeTest, TrackThemeNameCannotLeaveTheThemesFolder) {
    for (const char* name : {"../cars/Van", "Docks", ""}) {
        SCOPED_TRACE(name);
        auto json = platform::JsonValue::Parse(std::string(R"({"theme": ")") + name + R"(", "pieces": [{"type": "ramp", "z": 10}]})");
        ASSERT_TRUE(json);
        std::vector<std::string> errors;
        EXPECT_FALSE(Game::LevelTrack::FromJson(*json, "content/levels/x.json", &errors));
    }
}

TEST(LevelThemeTest, TyreWallsAndTheTrainsApproachAreReadAndBadValuesNamed) {
    auto json = platform::JsonValue::Parse(R"({"pieces": [{"type": "tyres", "z": 40, "length": 5, "side": -1},
        {"type": "train", "z": 150, "approach": 55}, {"type": "tyres", "z": 60}]})");
    ASSERT_TRUE(json);
    auto track = Game::LevelTrack::FromJson(*json, "content/levels/x.json");
    ASSERT_TRUE(track);
    ASSERT_EQ(track->pieces.size(), 3u);
    EXPECT_EQ(track->pieces[0].type, Game::TrackPiece::Type::Tyres);
    EXPECT_EQ(track->pieces[0].side, -1);
    EXPECT_FLOAT_EQ(track->pieces[0].length, 5.0f);
    EXPECT_FLOAT_EQ(track->pieces[1].approach, 55.0f);
    EXPECT_EQ(track->pieces[2].side, 0) << "both sides unless told";
    EXPECT_FLOAT_EQ(track->pieces[2].approach, 0.0f);
    struct Case {
        const char* piece;
        const char* field;
    } cases[] = {
        {R"({"type": "tyres", "z": 40, "side": 2})", "pieces[0].side"},
        {R"({"type": "tyres", "z": 40, "side": "left"})", "pieces[0].side"},
        {R"({"type": "train", "z": 40, "approach": -5})", "pieces[0].approach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        auto bad = platform::JsonValue::Parse(std::string(R"({"pieces": [)") + c.piece + "]}");
        ASSERT_TRUE(bad);
        std::vector<std::string> errors;
        EXPECT_FALSE(Game::LevelTrack::FromJson(*bad, "content/levels/x.json", &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
    }
}

// Beside every obstacle of these levels, and at the proving ground's own tyre walls, the verge
// is closed from the road's edge to the barrier: the way past is on the road.
TEST(LevelThemeTest, TheVergeIsClosedBesideEveryObstacle) {
    using Type = Game::TrackPiece::Type;
    const auto& levels = Game::MapConfigsCollection::Shared()->mapConfigs.at(0).mapConfigs.at(0)->levels;
    for (int number : {2, 3}) {
        const Game::Level& level = levels.at(static_cast<std::size_t>(number - 1));
        SCOPED_TRACE(level.scene);
        auto track = Game::LevelTrack::Load(level.scene);
        ASSERT_TRUE(track);
        platform::World w;
        w.AddSystem(std::make_unique<platform::PhysicsWorld>());
        w.BeginConstruction();
        Game::LevelScene::BuildView(level, *track);
        w.EndConstruction();
        std::vector<float> zs{32.5f};  // the theme's first tyre wall
        for (const auto& p : track->pieces)
            switch (p.type) {
            case Type::Barrels: zs.push_back(p.z + p.length * 0.5f); break;
            case Type::Boxes:
            case Type::Wall:
            case Type::Fence:
            case Type::Crates:
            case Type::Mannequins:
            case Type::Crossbar: zs.push_back(p.z); break;
            default: break;
            }
        const float half = track->roadWidth * 0.5f;
        for (float z : zs)
            for (float side : {-1.0f, 1.0f})
                // Near the road's edge (where a car once squeezed past), mid-verge, by the barrier.
                for (float out : {0.45f, 1.0f, 1.8f}) {
                    bool closed = false;
                    for (platform::Collider* c : platform::Physics::OverlapBox({side * (half + out), 0.5f, z}, {0.15f, 0.3f, 0.1f}))
                        closed = closed || (c && !c->IsTrigger() && !c->AttachedRigidbody());
                    EXPECT_TRUE(closed) << "open at z " << z << " x " << side * (half + out);
                }
    }
}

TEST(TrackBoundaryTest, OffOnlyPastTheBoundsOrBelowTheDrop) {
    struct Case {
        platform::Vector3 p;
        bool off;
    } cases[] = {
        {{0, 0, 100}, false},    {{9.9f, 0.5f, 100}, false}, {{-9.9f, 0, 5}, false}, {{10.1f, 0, 100}, true},
        {{-10.1f, 0, 100}, true}, {{0, -1.6f, 100}, true},   {{0, -1.4f, 100}, false},
        {{0, std::nanf(""), 100}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(TrackBoundary::IsOff(c.p, 10.0f, -1.5f), c.off) << c.p.x << " " << c.p.y;
}

TEST(TrackBoundaryTest, EndsTheRunOrRespawnsOnlyAfterTheGrace) {
    using V = TrackBoundary::Verdict;
    EXPECT_EQ(TrackBoundary::Judge(1.4f, 1.5f, false), V::Wait);
    EXPECT_EQ(TrackBoundary::Judge(1.5f, 1.5f, false), V::EndRun);
    EXPECT_EQ(TrackBoundary::Judge(2.0f, 1.5f, true), V::Respawn);
    EXPECT_EQ(TrackBoundary::Judge(std::nanf(""), 1.5f, false), V::Wait);
}

}  // namespace
