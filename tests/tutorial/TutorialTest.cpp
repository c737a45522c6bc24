#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/PricesConfig.h"
#include "game/economy/Wallet.h"
#include "game/screens/UIKit.h"
#include "game/tutorial/GuideSteps.h"
#include "game/tutorial/GuideWidgets.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialStep.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UISystem.h"
#include "progress/SaveController.h"
#include "tests/storage/TempDir.h"

namespace {

using namespace Game::Scripts::Tutorial;
using Game::SaveController;
using Situation = TutorialController::Situation;

constexpr const char* kJumpLevel = "Level_1_4";

Game::Level Scene(const char* scene) {
    Game::Level level;
    level.scene = scene;
    return level;
}

Situation Failed(int money) {
    Situation s;
    s.failedOnContainerJump = true;
    s.engineLevel = 0;
    s.upgradePrice = 150;
    s.money = money;
    s.runningLevelScene = kJumpLevel;
    return s;
}

TEST(TutorialConditionTest, TheGuideStartsOnlyForAPlayerWhoFailedTheJumpAndCanAffordTheUpgrade) {
    struct Case {
        const char* what;
        Situation s;
        bool runs;
    };
    Situation never = Failed(1000);
    never.failedOnContainerJump = false;
    Situation upgraded = Failed(1000);
    upgraded.engineLevel = 1;
    Situation elsewhere = Failed(1000);
    elsewhere.runningLevelScene = "Level_1_3";
    Situation notInModes = Failed(1000);
    notInModes.runningLevelScene = "";
    Situation noPriceAsked = Failed(0);
    noPriceAsked.upgradePrice.reset();
    Situation resumed = Failed(0);  // step 1 bought the upgrade and spent the coins
    resumed.engineLevel = 1;
    resumed.lastCompletedStep = 1;
    const Case cases[] = {
        {"never failed", never, false},
        {"failed, 149 of 150 coins", Failed(149), false},
        {"failed, the balance reached the price", Failed(150), true},
        {"failed, more than the price", Failed(151), true},
        {"engine already upgraded", upgraded, false},
        {"another level was running", elsewhere, false},
        {"the running level is in no mode", notInModes, false},
        {"no prices to ask", noPriceAsked, true},
        {"a started guide goes on", resumed, true},
    };
    for (const Case& c : cases) EXPECT_EQ(TutorialController::ShouldRun(c.s, kJumpLevel), c.runs) << c.what;
    EXPECT_FALSE(TutorialController::ShouldRun(Failed(1000), "")) << "no level calls for the guide";
}

TEST(TutorialConditionTest, TheRunningLevelIsClampedIntoItsMode) {
    auto mode = std::make_shared<Game::MapConfig>();
    for (const char* s : {"Level_1_1", "Level_1_2", "Level_1_3"}) mode->levels.push_back(Scene(s));
    const std::vector<Game::MapConfigPtr> modes{mode};
    using Id = SaveController::LevelId;
    EXPECT_EQ(TutorialController::RunningLevelScene(modes, Id{2, 0}), "Level_1_2");
    EXPECT_EQ(TutorialController::RunningLevelScene(modes, Id{9, 0}), "Level_1_3");
    EXPECT_EQ(TutorialController::RunningLevelScene(modes, Id{0, 0}), "Level_1_1");
    EXPECT_EQ(TutorialController::RunningLevelScene(modes, Id{1, 1}), "");
    EXPECT_EQ(TutorialController::RunningLevelScene(modes, Id{1, -1}), "");
    EXPECT_EQ(TutorialController::RunningLevelScene({}, Id{1, 0}), "");
}

TEST(PulsationTest, TheHighlightGrowsToItsMostAndBackOnACircularEase) {
    const float grown = 1.0f + 0.2f * std::sqrt(0.75f);  // e(0.5)
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(0.0f, 1.2f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(0.25f, 1.2f, 0.5f), grown);
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(0.5f, 1.2f, 0.5f), 1.2f);   // shrinking starts at the top
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(0.75f, 1.2f, 0.5f), grown);
    EXPECT_NEAR(PulsationAnimation::ScaleAt(0.999f, 1.2f, 0.5f), 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(1.25f, 1.2f, 0.5f), grown);  // the next loop
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(0.3f, 1.2f, 0.0f), 1.0f);    // no loop: still
    EXPECT_FLOAT_EQ(PulsationAnimation::ScaleAt(NAN, 1.2f, 0.5f), 1.0f);
}

TEST(CutoutTest, TheDimIsFourPiecesAroundTheHole) {
    using platform::Rect;
    const Rect area(0, 0, 1280, 720);
    const auto p = CutoutMaskUI::Pieces(area, Rect(100, 200, 300, 100));
    auto same = [](Rect a, Rect b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    EXPECT_TRUE(same(p[0], Rect(0, 0, 1280, 200)));
    EXPECT_TRUE(same(p[1], Rect(0, 300, 1280, 420)));
    EXPECT_TRUE(same(p[2], Rect(0, 200, 100, 100)));
    EXPECT_TRUE(same(p[3], Rect(400, 200, 880, 100)));
    // A hole over the edge is cut off there; no piece gets a negative size.
    const auto q = CutoutMaskUI::Pieces(area, Rect(1200, -50, 300, 100));
    for (const Rect& r : q) EXPECT_TRUE(r.width >= 0 && r.height >= 0);
    EXPECT_TRUE(same(q[0], Rect(0, 0, 1280, 0)));
    EXPECT_TRUE(same(q[3], Rect(1280, 0, 0, 50)));
}

// A scene with buttons and numbered steps over them, on a fresh save.
class TutorialSceneTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<testing_support::TempDir>();
        platform::Preferences::Open(dir_->Path());
        Game::Wallet::Load();
        platform::Time::Reset();
        world_ = std::make_unique<platform::World>();
        canvas_ = &Game::UIKit::Canvas("Canvas", 0);
        prices_.UpgradePrices.push_back({TutorialController::kGuidedCar, Game::CarUpgradeType::Engine, {0, 150, 330}});
        auto mode = std::make_shared<Game::MapConfig>();
        for (const char* s : {"Level_1_1", "Level_1_2", "Level_1_3", kJumpLevel}) mode->levels.push_back(Scene(s));
        modes_ = std::make_shared<Game::MapConfigsCollection>();
        modes_->mapConfigs.push_back({{mode}});
    }
    void TearDown() override {
        world_.reset();
        platform::Preferences::UseInMemory();
    }
    // What the guide asks for: failed on the jump, 150 coins, 1-4 was running.
    void Qualify() {
        SaveController::SetIsFailedOnContainerJump(true);
        Game::Wallet::AddMoney(150);
        SaveController::SetCurrentlyRunningLevel({4, 0});
    }
    platform::Button& NewButton(const std::string& name) { return Game::UIKit::Button(*canvas_, name, "", platform::Color::white); }
    ClickOnlyOneButtonStep& NewStep(platform::Button& button) {
        auto& look = platform::GameObject::Create("Look of " + button.GetGameObject().Name());
        look.SetActive(false);
        auto& step = platform::GameObject::Create("Step").AddComponent<ClickOnlyOneButtonStep>();
        step.button = button;
        step.gameObjectToEnable = look;
        return step;
    }
    TutorialController& NewController(std::vector<TutorialNumberAndStep> steps) {
        auto& c = platform::GameObject::Create("Tutorial").AddComponent<TutorialController>();
        c._tutorialSteps = std::move(steps);
        c._pricesConfig = &prices_;
        c._showTutorialOnLevel = kJumpLevel;
        c._mapConfigsCollection = modes_;
        return c;
    }
    void NextScene() {
        world_.reset();
        world_ = std::make_unique<platform::World>();
    }
    void Tick(int frames = 4) {
        for (int i = 0; i < frames; ++i) world_->Tick(1.0f / 60);
    }

    std::unique_ptr<testing_support::TempDir> dir_;
    std::unique_ptr<platform::World> world_;
    platform::RectTransform* canvas_ = nullptr;
    Game::PricesConfig prices_;
    std::shared_ptr<Game::MapConfigsCollection> modes_;
};

TEST_F(TutorialSceneTest, AfterStepTwoOnlyStepThreeStartsAndPressingItStartsStepFour) {
    Qualify();
    SaveController::SetLastCompletedTutorialStep(2);
    auto& b3 = NewButton("Three");
    auto& b4 = NewButton("Four");
    auto& s3 = NewStep(b3);
    auto& s4 = NewStep(b4);
    NewController({{3, &s3}, {4, &s4}});
    Tick();
    EXPECT_TRUE(s3.IsRunning());
    EXPECT_TRUE(s3.gameObjectToEnable->ActiveSelf()) << "the highlight shows";
    EXPECT_FALSE(s4.IsRunning());
    b4.Press();  // not its turn: nothing happens
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 2);
    b3.Press();
    EXPECT_FALSE(s3.IsRunning());
    EXPECT_FALSE(s3.gameObjectToEnable->ActiveSelf());
    EXPECT_TRUE(s4.IsRunning());
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 3);
    b3.Press();  // the ended step no longer listens
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 3);
    b4.Press();
    EXPECT_FALSE(s4.IsRunning());
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 4);
}

TEST_F(TutorialSceneTest, NothingStartsForAPlayerWhoNeverFailedTheJump) {
    Game::Wallet::AddMoney(1000);
    SaveController::SetCurrentlyRunningLevel({4, 0});
    auto& b1 = NewButton("One");
    auto& s1 = NewStep(b1);
    NewController({{1, &s1}});
    Tick();
    EXPECT_FALSE(s1.IsRunning());
    b1.Press();
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 0);
}

TEST_F(TutorialSceneTest, AStepWhoseObjectIsHiddenWaitsAndTheSequenceWithIt) {
    Qualify();
    auto& b1 = NewButton("One");
    auto& b2 = NewButton("Two");
    auto& s1 = NewStep(b1);
    auto& s2 = NewStep(b2);
    auto& panel = platform::GameObject::Create("Upgrade panel");
    panel.SetActive(false);
    s1.onlyIfActive = panel;
    NewController({{1, &s1}, {2, &s2}});
    Tick(10);
    EXPECT_FALSE(s1.IsRunning());
    EXPECT_FALSE(s1.gameObjectToEnable->ActiveSelf());
    EXPECT_FALSE(s2.IsRunning());
    b1.Press();
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 0);
}

TEST_F(TutorialSceneTest, AStepOnAButtonThatCannotBePressedWaits) {
    Qualify();
    auto& slot = NewButton("Level_1_4");
    slot.SetInteractable(false);  // locked
    auto& s1 = NewStep(slot);
    NewController({{1, &s1}});
    Tick();
    EXPECT_FALSE(s1.IsRunning());
    EXPECT_FALSE(s1.gameObjectToEnable->ActiveSelf()) << "no dim the player could not get out of";
}

TEST_F(TutorialSceneTest, TheGuideGoesOnInTheNextSceneAndNeverComesBackOnceDone) {
    Qualify();
    {
        auto& b1 = NewButton("Upgrade");
        auto& s1 = NewStep(b1);
        auto& s2 = NewStep(NewButton("Map"));
        NewController({{1, &s1}, {2, &s2}});
        Tick();
        b1.Press();
        // The upgrade is bought with the coins: the guide's own trigger no longer holds.
        SaveController::SetUpgradeLevel(TutorialController::kGuidedCar, Game::CarUpgradeType::Engine, 1);
        Game::Wallet::SpendMoney(150);
        s2.button->Press();
        EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 2);
    }
    // The next scene: the map with the level's slot, a new world as a scene load gives.
    NextScene();
    canvas_ = &Game::UIKit::Canvas("Map canvas", 0);
    auto& slot = NewButton("Level_1_4");
    auto& s3 = NewStep(slot);
    NewController({{3, &s3}});
    Tick();
    EXPECT_TRUE(s3.IsRunning()) << "resumed where it stopped";
    slot.Press();
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 3);

    // Back in the garage later, with every condition holding again: nothing shows.
    NextScene();
    canvas_ = &Game::UIKit::Canvas("Garage canvas", 0);
    SaveController::SetUpgradeLevel(TutorialController::kGuidedCar, Game::CarUpgradeType::Engine, 0);
    Game::Wallet::AddMoney(500);
    auto& again1 = NewStep(NewButton("Upgrade"));
    auto& again2 = NewStep(NewButton("Map"));
    NewController({{1, &again1}, {2, &again2}});
    Tick();
    EXPECT_FALSE(again1.IsRunning());
    EXPECT_FALSE(again2.IsRunning());
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 3);
}

TEST_F(TutorialSceneTest, TheHighlightFollowsItsButton) {
    Qualify();
    auto& b = NewButton("Moving");
    Game::UIKit::Place(Game::UIKit::Rect(b), {0, 0}, {100, 50}, {200, 60});
    auto& s = NewStep(b);
    platform::RectTransform& spot = platform::CreateUIObject("Spot", &Game::UIKit::Canvas("Guide", 40));
    s._rectTransform = spot;
    NewController({{1, &s}});
    Tick();
    ASSERT_TRUE(s.IsRunning());
    auto near = [](platform::Rect a, platform::Rect b) {
        return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f && std::fabs(a.width - b.width) < 0.5f &&
               std::fabs(a.height - b.height) < 0.5f;
    };
    EXPECT_TRUE(near(spot.ScreenRect(), Game::UIKit::Rect(b).ScreenRect()));
    Game::UIKit::Rect(b).SetAnchoredPosition({500, 300});
    Tick(2);
    EXPECT_TRUE(near(spot.ScreenRect(), Game::UIKit::Rect(b).ScreenRect()));
}

TEST_F(TutorialSceneTest, TheOtherWayThroughAStepIsTakenWhenOnlyItsObjectIsActive) {
    Qualify();
    auto& first = NewButton("Buy");
    auto& second = NewButton("Select");
    auto& look2 = platform::GameObject::Create("Look of Select");
    look2.SetActive(false);
    auto& owned = platform::GameObject::Create("Owned car");
    auto& locked = platform::GameObject::Create("Locked car");
    locked.SetActive(false);
    auto& step = platform::GameObject::Create("Step").AddComponent<ClickOnlyOneActiveButtonStep>();
    step.button = first;
    step.shouldBeActive = locked;
    step.shouldBeActive2 = owned;
    step.button2 = second;
    step.gameObjectToEnable2 = look2;
    NewController({{1, &step}});
    Tick(3);
    EXPECT_FALSE(step.IsRunning()) << "it waits a moment first";
    Tick(10);
    ASSERT_TRUE(step.IsRunning());
    EXPECT_TRUE(look2.ActiveSelf());
    first.Press();
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 0);
    second.Press();
    EXPECT_FALSE(look2.ActiveSelf());
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 1);
}

TEST_F(TutorialSceneTest, TheLevelStepPointsAtTheSlotOfItsRowAndColumn) {
    platform::RectTransform& rows = platform::CreateUIObject("Modes", canvas_);
    for (int m = 1; m <= 2; ++m)
        for (int l = 1; l <= 8; ++l)
            Game::UIKit::Button(rows, "Level_" + std::to_string(m) + "_" + std::to_string(l), "", platform::Color::white);
    auto& step = platform::GameObject::Create("Step").AddComponent<ClickOnLevelTutorialStep>();
    platform::RectTransform& outline = platform::CreateUIObject("Outline", canvas_);
    step._levelSlotsParent = rows;
    step._outline = outline;
    ASSERT_TRUE(step.Init());
    EXPECT_EQ(step.button->GetGameObject().Name(), "Level_1_5") << "_levelToClick 4: the fifth slot of the first row";
    EXPECT_EQ(outline.GetTransform().Parent(), &step.button->GetTransform());
    EXPECT_FLOAT_EQ(outline.GetTransform().LocalPosition().x, 0.0f);
    step._modeToClick = 1;
    step._levelToClick = 3;
    ASSERT_TRUE(step.Init());
    EXPECT_EQ(step.button->GetGameObject().Name(), "Level_2_4");
    step._levelToClick = 8;
    EXPECT_FALSE(step.Init()) << "no ninth slot";
}

// What a finger at the centre of `button` would press first.
std::string FirstHit(platform::Button& button) {
    const auto hits = platform::UISystem::Get().RaycastAll(Game::UIKit::Rect(button).ScreenRect().Center());
    for (platform::GameObject* o = hits.empty() ? nullptr : hits.front().gameObject; o; o = o->ParentObject())
        if (o->GetComponent<platform::Button>()) return o->Name();
    return hits.empty() ? "nothing" : hits.front().gameObject->Name();
}

TEST_F(TutorialSceneTest, InTheGarageOnlyTheHighlightedButtonCanBePressed) {
    platform::UISystem::Get().SetScreenSize(platform::Vector2(1280, 720));
    Qualify();
    auto& upgrade = NewButton(GuideSteps::kUpgradeButton);
    Game::UIKit::Place(Game::UIKit::Rect(upgrade), {1, 1}, {-200, -150}, {360, 48});
    auto& map = NewButton(GuideSteps::kMapButton);
    Game::UIKit::Place(Game::UIKit::Rect(map), {1, 0}, {-170, 60}, {300, 84});
    auto& select = NewButton("Select");
    Game::UIKit::Place(Game::UIKit::Rect(select), {0, 0}, {200, 60}, {300, 70});
    ASSERT_NE(GuideSteps::Garage(*canvas_), nullptr);
    Tick();
    EXPECT_EQ(FirstHit(upgrade), GuideSteps::kUpgradeButton);
    EXPECT_TRUE(FirstHit(map).starts_with("Dim")) << "the map waits for its turn";
    EXPECT_TRUE(FirstHit(select).starts_with("Dim"));
    upgrade.Press();
    Tick(2);
    EXPECT_EQ(FirstHit(map), GuideSteps::kMapButton);
    EXPECT_TRUE(FirstHit(upgrade).starts_with("Dim"));
    map.Press();
    Tick(2);
    EXPECT_EQ(FirstHit(select), "Select") << "the guide is gone from the garage";
    EXPECT_EQ(SaveController::LastCompletedTutorialStep(), 2);
}

}  // namespace
