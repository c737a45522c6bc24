// The result screens and their widgets: the win screen's damage phase and its
// two ways to take the reward, the lose screen's consolation, the flying
// coins' pacing, the score storage and when the leaderboard plays, and the
// in-level bar and countdown texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/run/FinishController.h"
#include "game/screens/CoinsAnimation.h"
#include "game/screens/ScoreSlider.h"
#include "game/screens/run/BestTimeIndicator.h"
#include "game/screens/run/LoseScreen.h"
#include "game/screens/run/WinScreen.h"
#include "kit/advertisement/AdController.h"
#include "kit/advertisement/IAdControllerStrategy.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/game/LevelWorld.h"
#include "vehicle/damage/VehicleDamageController.h"

using namespace Game;
using RuvuveroderadUra::Advertisement::AdController;
using RuvuveroderadUra::Advertisement::IAdControllerStrategy;

namespace {

// An ad provider the test answers for: it keeps the reward until told.
class FakeAds final : public IAdControllerStrategy {
public:
    bool refuse = false;
    int shows = 0;
    std::function<void()> reward;

    float CurrentAdCooldown() const override { return -1.0f; }
    bool IsRewardedLoaded() const override { return !refuse; }
    platform::Event<>& OnRewardedFailed() override { return failed_; }
    void Init(float, std::function<void()> done) override {
        if (done) done();
    }
    bool ShowRewardedAd(std::function<void()> onRewarded, const std::string&) override {
        if (refuse) return false;
        ++shows;
        reward = std::move(onRewarded);
        return true;
    }
    bool ShowInterstitialAd(const std::string&, std::function<void()>) override { return false; }
    void ShowBanner(RuvuveroderadUra::Advertisement::BannerType) override {}
    void HideBanner() override {}
    int AdsShown() const override { return shows; }
    bool IsAdShowing() const override { return false; }

private:
    platform::Event<> failed_;
};

platform::Button& MakeButton(const char* name) {
    platform::RectTransform& rt = platform::CreateUIObject(name);
    rt.GetGameObject().AddComponent<platform::Image>();
    return rt.GetGameObject().AddComponent<platform::Button>();
}

class WinScreenTest : public testing_support::LevelWorld {
protected:
    void TearDown() override {
        AdController::ResetForTesting();
        LevelWorld::TearDown();
    }
    // A win screen on the running level, its two buttons, no coin animation.
    WinScreen& MakeWinScreen() {
        platform::RectTransform& rt = platform::CreateUIObject("Win screen");
        auto& win = rt.GetGameObject().AddComponent<WinScreen>();
        win._takeButton = &MakeButton("Take");
        win._watchAdButton = &MakeButton("DoubleReward");
        win.OnRewardTaken.Subscribe(win, [this] { ++taken_; });
        return win;
    }
    // Seconds of frames until the damage phase is over (at most `limit`).
    float DamagePhaseSeconds(WinScreen& win, float limit, const std::function<void(float)>& each = {}) {
        int frames = 0;
        while (win.CurrentPhase() != WinScreen::Phase::Listing && frames * kDt < limit) {
            if (each) each(static_cast<float>(frames) * kDt);
            Tick(1);
            ++frames;
        }
        return static_cast<float>(frames) * kDt;
    }
    // Runs the screen until it waits for a button; returns the banked coins.
    int UntilButtons(WinScreen& win) {
        for (int i = 0; i < 60 * 20 && win.CurrentPhase() != WinScreen::Phase::WaitingForButton; ++i) Tick(1);
        EXPECT_EQ(win.CurrentPhase(), WinScreen::Phase::WaitingForButton);
        return win.Banked();
    }
    // Level 1-1 won by a car that takes no damage (a short damage phase), its
    // win screen banked and waiting; null when the level did not start.
    WinScreen* WinScreenWaitingForButtons() {
        Controller* controller = StartLevel1();
        if (!controller) return nullptr;
        controller->CurrentCar()->SetIsInfiniteHp(true);
        WinScreen& win = MakeWinScreen();
        win.Init(0.0f);
        UntilButtons(win);
        return &win;
    }
    FakeAds& InstallAds() {
        auto ads = std::make_unique<FakeAds>();
        FakeAds* raw = ads.get();
        AdController::UseStrategyForTesting(std::move(ads));
        AdController::Init();
        return *raw;
    }
    int taken_ = 0;
};

}  // namespace

// The phase waits for the wrecked car to settle: 3 s without a rise of the
// bonus, but at least 11 s unless a rise came early; a car that cannot be
// damaged only waits the 3 s.
TEST_F(WinScreenTest, DamagePhaseTiming) {
    struct Case {
        const char* what;
        bool infiniteHp;
        float riseAt;  // seconds into the phase; negative for none
        float expected;
    } cases[] = {
        {"no damage, multiplier 1", false, -1, 11.0f},
        {"infinite health", true, -1, 3.0f},
        {"a rise at 6 s restarts the count", false, 6.0f, 9.0f},
        {"a rise at 10 s restarts the count", false, 10.0f, 13.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Controller* controller = StartLevel1();
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->IsFirstCompletion());
        auto* damage = controller->CurrentCar()->GetComponentInChildren<Velk::VehicleDamageController>(true);
        ASSERT_NE(damage, nullptr);
        // Knocks while the car stands are far below one coin.
        damage->MaxDamage = 1e9f;
        damage->CurrentDamage = 0.0f;
        controller->CurrentCar()->SetIsInfiniteHp(c.infiniteHp);
        WinScreen& win = MakeWinScreen();
        win.Init(0.0f);
        const float seconds = DamagePhaseSeconds(win, 20.0f, [&](float t) {
            if (c.riseAt >= 0 && std::fabs(t - c.riseAt) < kDt / 2) damage->CurrentDamage = damage->MaxDamage * 0.4f;
        });
        EXPECT_NEAR(seconds, c.expected, 0.1f);
    }
}

TEST_F(WinScreenTest, RewardsAreListedAndBankedBeforeAnyButton) {
    Controller* controller = StartLevel1();
    ASSERT_NE(controller, nullptr);
    controller->CurrentCar()->SetIsInfiniteHp(true);
    const int before = Wallet::Money();
    WinScreen& win = MakeWinScreen();
    win._rewardList = &platform::CreateUIObject("List");
    win._rewardListItemPrefab = {"Line", [](platform::GameObject& root) { root.AddComponent<platform::Text>(); }};
    win.Init(0.25f);
    EXPECT_FALSE(win._takeButton->IsInteractable());
    const int banked = UntilButtons(win);
    const auto& rewards = RewardsController::Instance()->Rewards();
    int sum = 0;
    for (const auto& r : rewards) sum += r.second;
    EXPECT_GT(sum, 0);
    EXPECT_EQ(banked, sum);
    EXPECT_EQ(win.TotalReward(), sum);
    EXPECT_EQ(win.LinesShown(), static_cast<int>(rewards.size()));
    EXPECT_EQ(Wallet::Money(), before + sum);
    EXPECT_EQ(SaveController::Money(), before + sum);
    EXPECT_TRUE(win._takeButton->IsInteractable());
    EXPECT_EQ(SaveController::GetTotalCompletions(0, 1), 1);
    const auto* event = LastEvent("level:win");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->fields.Find("lastCompletionPercentage")->AsInt(), 25);
    EXPECT_EQ(event->fields.Find("currentCompletionPercentage")->AsInt(), 100);
    EXPECT_EQ(event->fields.Find("moneyBeforeReward")->AsInt(), before);
}

TEST_F(WinScreenTest, TakingTwiceTakesOnce) {
    WinScreen* shown = WinScreenWaitingForButtons();
    ASSERT_NE(shown, nullptr);
    WinScreen& win = *shown;
    const int banked = win.Banked();
    const int money = Wallet::Money();
    win._takeButton->Press();
    win._takeButton->Press();
    win._watchAdButton->Press();
    Tick(2);
    EXPECT_EQ(taken_, 1);
    EXPECT_EQ(Wallet::Money(), money);
    EXPECT_GT(banked, 0);
    EXPECT_NE(LastEvent("reward:takeMoney"), nullptr);
    EXPECT_EQ(LastEvent("reward:takeMoney:rewardedAd"), nullptr);
}

// A refused ad, or one closed before its reward, pays nothing and leaves both
// buttons usable; a rewarded one pays the second half once.
TEST_F(WinScreenTest, WatchingAnAdDoublesOnlyWhenRewarded) {
    struct Case {
        const char* what;
        bool refuse;
        bool reward;
    } cases[] = {{"refused", true, false}, {"closed early", false, false}, {"rewarded", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdController::ResetForTesting();
        FakeAds& ads = InstallAds();
        ads.refuse = c.refuse;
        taken_ = 0;
        WinScreen* shown = WinScreenWaitingForButtons();
        ASSERT_NE(shown, nullptr);
        WinScreen& win = *shown;
        const int banked = win.Banked();
        const int money = Wallet::Money();
        win._watchAdButton->Press();
        if (c.reward) {
            ASSERT_TRUE(ads.reward);
            ads.reward();
        }
        Tick(2);
        if (c.reward) {
            EXPECT_EQ(Wallet::Money(), money + banked);
            EXPECT_EQ(SaveController::Money(), money + banked);
            EXPECT_EQ(taken_, 1);
            EXPECT_FALSE(win._takeButton->GetGameObject().ActiveSelf());
            EXPECT_NE(LastEvent("reward:takeMoney:rewardedAd"), nullptr);
            const auto* ad = LastEvent("ads:rev_rewarded");
            ASSERT_NE(ad, nullptr);
            EXPECT_EQ(ad->fields.Find("placement")->AsString(), "win_screen");
            // A repeated reward pays nothing more.
            ads.reward();
            EXPECT_EQ(Wallet::Money(), money + banked);
        } else {
            EXPECT_EQ(Wallet::Money(), money);
            EXPECT_EQ(taken_, 0);
            EXPECT_EQ(win.CurrentPhase(), WinScreen::Phase::WaitingForButton);
            EXPECT_TRUE(win._takeButton->IsInteractable());
            EXPECT_TRUE(win._watchAdButton->IsInteractable());
        }
    }
}

TEST_F(WinScreenTest, ARewardArrivingAfterTheTakePaysNothing) {
    FakeAds& ads = InstallAds();
    WinScreen* shown = WinScreenWaitingForButtons();
    ASSERT_NE(shown, nullptr);
    WinScreen& win = *shown;
    const int money = Wallet::Money();
    win._watchAdButton->Press();
    win._takeButton->Press();  // as if the ad had let it through
    ASSERT_TRUE(ads.reward);
    ads.reward();
    Tick(2);
    EXPECT_EQ(Wallet::Money(), money);
    EXPECT_EQ(taken_, 1);
}

namespace {
class LoseScreenTest : public testing_support::LevelWorld {};
}  // namespace

TEST(LoseScreenRulesTest, ConsolationIsHalfTheCompletionRewardByDistance) {
    struct Case {
        int reward;
        float completion;
        int expected;
    } cases[] = {{100, 0.37f, 18}, {100, 1.0f, 50}, {100, 0.0f, 0}, {125, 0.999f, 62},
                 {100, NAN, 0},    {-5, 0.5f, 0},   {100, 3.0f, 50}, {INT_MAX, 1.0f, INT_MAX / 2 + 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LoseScreen::ConsolationReward(c.reward, c.completion), c.expected) << c.reward << " " << c.completion;
}

TEST_F(LoseScreenTest, PaysOnceReportsAndCountsTheRetry) {
    SaveController::SetCurrentlyRunningLevel({3, 0});
    SaveController::SetRetries(0, 3, 4);
    const int before = Wallet::Money();
    auto& lose = platform::CreateUIObject("Lose screen").GetGameObject().AddComponent<LoseScreen>();
    lose.Init(0.37f, 0.1f, 100);
    lose.Init(0.37f, 0.1f, 100);  // a second call pays nothing
    EXPECT_EQ(lose.Paid(), 18);
    EXPECT_EQ(Wallet::Money(), before + 18);
    EXPECT_EQ(SaveController::Money(), before + 18);
    EXPECT_EQ(SaveController::GetRetries(0, 3), 5);
    const auto* event = LastEvent("level:finish");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->fields.Find("currentCompletionPercentage")->AsInt(), 37);
    EXPECT_EQ(event->fields.Find("lastCompletionPercentage")->AsInt(), 10);
    EXPECT_EQ(event->fields.Find("moneyAfterReward")->AsInt(), before + 18);
    EXPECT_EQ(event->fields.Find("retries")->AsInt(), 4);
    EXPECT_EQ(event->fields.Find("levelNumber")->AsInt(), 3);
}

TEST_F(LoseScreenTest, OnlyTheFirstButtonPressCounts) {
    auto& lose = platform::CreateUIObject("Lose screen").GetGameObject().AddComponent<LoseScreen>();
    lose.restartButton = &MakeButton("Restart");
    lose.garageButton = &MakeButton("Garage");
    int restart = 0, garage = 0;
    lose.OnRestartClicked.Subscribe(lose, [&] { ++restart; });
    lose.OnGarageClicked.Subscribe(lose, [&] { ++garage; });
    lose.Init(0.5f, 0.0f, 100);
    Tick(1);  // the buttons are wired when the screen starts
    lose.restartButton->Press();
    lose.restartButton->Press();
    lose.garageButton->Press();
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(garage, 0);
}

TEST_F(LoseScreenTest, ButtonsAnswerInTheFrameTheyBecomeInteractable) {
    auto& lose = platform::CreateUIObject("Lose screen").GetGameObject().AddComponent<LoseScreen>();
    lose.restartButton = &MakeButton("Restart");
    lose.garageButton = &MakeButton("Garage");
    int restart = 0;
    lose.OnRestartClicked.Subscribe(lose, [&] { ++restart; });
    lose.Init(0.5f, 0.0f, 100);
    ASSERT_TRUE(lose.restartButton->IsInteractable());
    lose.restartButton->Press();  // no frame has run since the screen appeared
    EXPECT_EQ(restart, 1);
}

namespace {

class CoinsAnimationTest : public testing_support::LevelWorld {
protected:
    CoinsAnimation& Make() {
        platform::RectTransform& rt = platform::CreateUIObject("Coins");
        auto& coins = rt.GetGameObject().AddComponent<CoinsAnimation>();
        coins._moneyCount = &platform::CreateUIObject("Counter", &rt);
        return coins;
    }
};

}  // namespace

TEST(CoinsPacingTest, LargeSumsFlyAsCoinsOfHigherValue) {
    struct Case {
        int amount;
        float delay;
        int value;
        int count;
    } cases[] = {{5000, 0.05f, 200, 25}, {4000, 0.05f, 100, 40}, {4100, 0.05f, 200, 21},
                 {0, 0.05f, 100, 0},     {150, 0.05f, 100, 2},   {1000, 0.0f, 100, 10},
                 {INT_MAX, 0.05f, 52428800, 41}};
    for (const auto& c : cases) {
        const int value = CoinsAnimation::CoinValueFor(c.amount, 100, c.delay);
        EXPECT_EQ(value, c.value) << c.amount;
        EXPECT_EQ(CoinsAnimation::CoinCount(c.amount, value), c.count) << c.amount;
    }
}

TEST_F(CoinsAnimationTest, FiveThousandCoinsTakeOnePointFourSeconds) {
    CoinsAnimation& coins = Make();
    EXPECT_NEAR(coins.GetAnimationDuration(5000), 1.4f, 1e-5f);
    EXPECT_NEAR(coins.DelayBeforeAnimation(), 0.65f, 1e-6f);
    bool done = false;
    coins.SpawnFlyingCoins(5000, *coins._moneyCount, [&] { done = true; });
    EXPECT_EQ(coins._coinValue, 200);
    EXPECT_TRUE(coins.IsAnimating());
    TickSeconds(4.1f);  // 0.5 before, 25 launches of 0.05, 2.5 after
    EXPECT_FALSE(done);
    TickSeconds(0.3f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(coins.IsAnimating());
    EXPECT_EQ(coins.CoinsLaunched(), 25);
    EXPECT_LE(coins.PoolSize(), coins._coinsCount);
    // The value never shrinks again.
    coins.SpawnFlyingCoins(100, *coins._moneyCount);
    EXPECT_EQ(coins._coinValue, 200);
}

TEST_F(CoinsAnimationTest, AZeroRewardStillCompletes) {
    CoinsAnimation& coins = Make();
    bool done = false;
    coins.SpawnFlyingCoins(0, *coins._moneyCount, [&] { done = true; });
    TickSeconds(2.9f);
    EXPECT_FALSE(done);
    TickSeconds(0.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(coins.CoinsLaunched(), 0);
}

TEST_F(CoinsAnimationTest, AForceStopEndsTheRunWithoutCompleting) {
    CoinsAnimation& coins = Make();
    bool done = false;
    coins.SpawnFlyingCoins(1000, *coins._moneyCount, [&] { done = true; });
    TickSeconds(0.6f);
    coins.ForceStop();
    TickSeconds(4.0f);
    EXPECT_FALSE(done);
    EXPECT_FALSE(coins.IsAnimating());
    EXPECT_LT(coins.CoinsLaunched(), 10);
}

// Score storage and the leaderboard decision.
TEST(FinishRulesTest, ScoreStorage) {
    struct Case {
        const char* what;
        int storedBest, runBest;
        int expectBest, expectTotal, expectPrevious;
        bool won;
        bool board;
        int storedTotal = 1000;
    } cases[] = {
        {"equal best: written again, total unchanged, no board", 200, 200, 200, 1000, 1000, true, false},
        {"lower best: nothing stored, no board", 200, 150, 200, 1000, 777, true, false},
        {"better best: the total grows, the board plays", 200, 260, 260, 1060, 1000, true, true},
        {"better best of a lost run: no board while the flag is off", 200, 260, 260, 1060, 1000, false, false},
        {"a total at the top of the range stays there instead of wrapping", 200, 260, 260, INT_MAX, INT_MAX - 10,
         true, true, INT_MAX - 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Preferences::UseInMemory();
        SaveController::SetBestScore(0, 2, c.storedBest);
        SaveController::SetTotalScore(c.storedTotal);
        SaveController::SetPreviousTotalScore(777);
        FinishController::StoreScore(2, c.runBest);
        EXPECT_EQ(SaveController::GetBestScore(0, 2), c.expectBest);
        EXPECT_EQ(SaveController::TotalScore(), c.expectTotal);
        EXPECT_EQ(SaveController::PreviousTotalScore(), c.expectPrevious);
        EXPECT_EQ(FinishController::ShouldShowLeaderboard(c.won, false, SaveController::TotalScore(),
                                                          SaveController::PreviousTotalScore(), c.runBest,
                                                          SaveController::GetBestScore(0, 2)),
                  c.board);
    }
    EXPECT_TRUE(FinishController::ShouldShowLeaderboard(false, true, 1060, 1000, 260, 260));
}

namespace {
class FinishFlowTest : public testing_support::LevelWorld {};
}  // namespace

// A lost run that improved the level's best: the board stays shut while
// do_open_leaderboard_on_lose is 0 and plays when it is 1.
TEST_F(FinishFlowTest, LostRunShowsTheBoardOnlyWhenTheFlagAllows) {
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        RuvuveroderadUra::Remote::RemoteConfig::SetFlag("do_open_leaderboard_on_lose", flag);
        RuvuveroderadUra::Remote::RemoteConfig::Init();
        SaveController::SetBestScore(0, 0, 0);
        Controller* c = StartLevel1();
        ASSERT_NE(c, nullptr);
        c->CurrentCar()->GetTransform().SetPosition({0, 1, 80});
        c->FinishClickHandler();
        platform::Ref<FinishController> finish;
        for (int i = 0; i < 120 && !(finish = FinishController::Instance()); ++i) Tick(1);
        ASSERT_NE(finish, nullptr);
        Tick(2);
        EXPECT_FALSE(finish->Won());
        EXPECT_GE(SaveController::GetBestScore(0, 0), 80);
        EXPECT_GT(SaveController::TotalScore(), SaveController::PreviousTotalScore());
        finish->RestartLevel();
        Tick(3);
        const bool open = std::string(flag) == "1";
        // Without the board the restart is under way; with it the board plays first.
        ASSERT_EQ(static_cast<bool>(finish), open);
        if (open) {
            EXPECT_TRUE(finish->IsLeaderboardShown());
        }
        for (int i = 0; i < 60 * 15 && FinishController::Instance(); ++i) Tick(1);
        EXPECT_EQ(FinishController::Instance(), nullptr) << "the level did not restart";
    }
}

// The finish screens' coin amounts group their digits as the wallet does, in the
// language's own way.
TEST(RunWidgetsTest, RewardAmountsGroupTheirDigits) {
    ASSERT_TRUE(platform::Localization::LoadFolder(CRUMPLE_CONTENT_DIR "/lang"));
    const std::string before = platform::Localization::CurrentLanguage();
    struct Case {
        const char* language;
        const char* total;
        const char* take;
        const char* doubled;
        const char* line;
    } cases[] = {
        {"en", "Total<indent=64%><sprite index=coin> 12,500", "Take 12,500<sprite index=coin>",
         "<sprite index=coin> 25,000", "Time<indent=75%><sprite index=coin> 1,250"},
        {"ru", "Total<indent=64%><sprite index=coin> 12\u00A0500", "Take 12\u00A0500<sprite index=coin>",
         "<sprite index=coin> 25\u00A0000", "Time<indent=75%><sprite index=coin> 1\u00A0250"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::Localization::SetLanguage(c.language));
        EXPECT_EQ(WinScreen::TotalText("Total", 12500), c.total);
        EXPECT_EQ(WinScreen::TakeButtonText("Take", 12500), c.take);
        EXPECT_EQ(WinScreen::DoubleButtonText(25000), c.doubled);
        EXPECT_EQ(WinScreen::LineText("Time", 1250), c.line);
    }
    EXPECT_EQ(WinScreen::TotalText("Total", 999), "Total<indent=64%><sprite index=coin> 999");
    platform::Localization::SetLanguage(before);
}

TEST(RunWidgetsTest, CountdownText) {
    struct Case {
        float target, elapsed;
        const char* expected;
    } cases[] = {{28, 0, "00:28:000"}, {28, 2.5f, "00:25:500"}, {70, 0, "01:10:000"},
                 {10, 12, "00:00:000"}, {28, NAN, "00:00:000"}, {0.0015f, 0, "00:00:001"}};
    for (const auto& c : cases)
        EXPECT_EQ(BestTimeIndicator::RemainingText(c.target, c.elapsed), c.expected) << c.target << " " << c.elapsed;
}

TEST_F(CoinsAnimationTest, ScoreBarLabelSitsInsideALongFillAndBesideAShortOne) {
    auto& go = platform::CreateUIObject("Bar").GetGameObject();
    auto& bar = go.AddComponent<ScoreSlider>();
    auto& slider = platform::CreateUIObject("Run").GetGameObject().AddComponent<platform::Slider>();
    auto& best = platform::CreateUIObject("Best").GetGameObject().AddComponent<platform::Slider>();
    auto& left = platform::CreateUIObject("Left").GetGameObject().AddComponent<platform::Text>();
    auto& right = platform::CreateUIObject("Right").GetGameObject().AddComponent<platform::Text>();
    bar.slider = &slider;
    bar.bestScoreSlider = &best;
    bar.scoreTextLeft = &left;
    bar.scoreTextRight = &right;
    struct Case {
        float progress, best;
        const char* left;
        const char* right;
        float bestBar;
    } cases[] = {{0.05f, 0.3f, "", "5%", 0.3f}, {0.1f, 0.0f, "", "10%", 0.1f}, {0.5f, 0.3f, "50%", "", 0.5f},
                 {1.4f, 0.2f, "100%", "", 1.0f}, {NAN, 0.2f, "", "0%", 0.2f}};
    for (const auto& c : cases) {
        bar.UpdateScore("123", c.progress, c.best);
        EXPECT_EQ(left.GetText(), c.left) << c.progress;
        EXPECT_EQ(right.GetText(), c.right) << c.progress;
        EXPECT_FLOAT_EQ(best.NormalizedValue(), c.bestBar) << c.progress;
        EXPECT_FLOAT_EQ(slider.NormalizedValue(), std::isnan(c.progress) ? 0.0f : std::min(c.progress, 1.0f));
    }
}
