#include "kit/advertisement/AdController.h"

#include <gtest/gtest.h>

#include "kit/Startup.h"
#include "kit/advertisement/DummyAdControllerStrategy.h"
#include "kit/advertisement/IAdControllerStrategy.h"
#include "kit/advertisement/PauseManager.h"
#include "platform/sdk/SimAnalytics.h"
#include "StandInTestKit.h"

using namespace RuvuveroderadUra;
using namespace RuvuveroderadUra::Advertisement;
using platform::AdBehaviour;
using platform::AdType;
using platform::LogCapture;
using platform::SimAds;
using platform::Time;

namespace {

class AdsTest : public standin_test::StandInTest {
protected:
    // Init at game time t, then one frame for the SDK to report its loads.
    void InitAt(double t) {
        RunGameTimeTo(t);
        Remote::RemoteConfig::Init();
        AdController::Init();
        Frame();
    }
};

TEST_F(AdsTest, InterstitialWaitsOneCooldownFromInitOnTheGameClock) {
    InitAt(2);
    RunGameTimeTo(50);
    int shown = 0;
    {
        LogCapture log;
        EXPECT_FALSE(AdController::ShowInterstitial("scene_open", [&] { ++shown; }));
        EXPECT_TRUE(log.Contains("Cooldown not passed. nextShowTime < Time.time. 62 < 50"));
    }
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), 12.0f);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "a refused ad does not pause";

    RunGameTimeTo(62.5);
    LogCapture log;
    EXPECT_TRUE(AdController::ShowInterstitial("scene_open", [&] { ++shown; }));
    EXPECT_TRUE(log.Contains("Cooldown passed"));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(platform::AudioListener::pause);
    EXPECT_EQ(shown, 0) << "the ad opens in a later frame, not inside the call";
    world.Tick(0.1f);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), 60.0f) << "restarted when the ad started; the clock stands still";
    RunOutAd();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause);
    EXPECT_EQ(AdController::AdsShown(), 1);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 62.5) << "time under the ad does not count";
}

TEST_F(AdsTest, ClosingARewardedAdRestartsTheInterstitialCooldown) {
    InitAt(0);
    RunGameTimeTo(100);
    int paid = 0;
    ASSERT_TRUE(AdController::ShowReward([&] { ++paid; }, "shop"));
    RunOutAd();
    EXPECT_EQ(paid, 1);
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), 60.0f);
    RunGameTimeTo(159.75);
    EXPECT_FALSE(AdController::ShowInterstitial("scene_open", {}));
    RunGameTimeTo(160.25);
    EXPECT_TRUE(AdController::ShowInterstitial("scene_open", {}));
    RunOutAd();
}

TEST_F(AdsTest, CurrentCooldownFallsWithTheGameClockAndGoesNegative) {
    UseProjectConfig(15, "disable_ads");
    InitAt(0);
    RunGameTimeTo(16);
    ASSERT_TRUE(AdController::ShowInterstitial("scene_open", {}));
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), 15.0f);
    RunOutAd();
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), 15.0f) << "the ad's own time is not counted";
    RunGameTimeTo(21);
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), 10.0f);
    RunGameTimeTo(31.5);
    EXPECT_FLOAT_EQ(AdController::CurrentAdCooldown(), -0.5f);
}

TEST_F(AdsTest, RemoteKillSwitchBlocksInterstitialsOnlyWhenItReadsOtherThanMinusOne) {
    struct Case {
        const char* key;
        const char* flag;  // null: no such flag
        bool interstitialAllowed;
        const char* logLine;
    };
    const Case cases[] = {
        {"disable_ads", "0", false, "Inter ads are not allowed"},
        {"disable_ads", "1", false, "Inter ads are not allowed"},
        {"disable_ads", "-1", true, "Call for an inter"},
        {"-", nullptr, true, "Flag not found, key: -"},
        {"", nullptr, true, "ProjectConfig.disableAdsRemoteKey is empty. AllowAds = true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key '") + c.key + "' flag " + (c.flag ? c.flag : "none"));
        standin_test::ResetStandIns();
        UseProjectConfig(1, c.key);
        if (c.flag) Remote::RemoteConfig::SetFlag(c.key, c.flag);
        const double start = Time::GameTime();
        InitAt(start);
        RunGameTimeTo(start + 2);
        LogCapture log;
        EXPECT_EQ(AdController::ShowInterstitial("scene_open", {}), c.interstitialAllowed);
        EXPECT_TRUE(log.Contains(c.logLine));
        RunOutAd();
        int paid = 0;
        EXPECT_TRUE(AdController::ShowReward([&] { ++paid; }, "")) << "rewarded ads ignore the switch";
        RunOutAd();
        EXPECT_EQ(paid, 1);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(AdsTest, PausesOverAnAlreadyPausedGameAreCountedAndTheirResumesSwallowed) {
    LogCapture log;
    PauseManager::Pause();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(platform::AudioListener::pause);
    EXPECT_TRUE(log.Contains("Paused"));
    PauseManager::Resume();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause);
    EXPECT_TRUE(log.Contains("Resumed"));

    Time::SetTimeScale(0.0f);  // a menu froze the game
    PauseManager::Pause();
    PauseManager::Pause();
    EXPECT_EQ(PauseManager::PauseCount(), 2);
    EXPECT_TRUE(log.Contains("Tried to pause but already paused. Don't resume from 2 try/tries"));
    PauseManager::Resume();
    PauseManager::Resume();
    EXPECT_TRUE(log.Contains(
        "Tried to resume but was already pause before pause. So we did not pause and now we dont resume from 2 "
        "try/tries."));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(PauseManager::PauseCount(), 0);
}

// Whatever the provider does, the game comes back at speed and a reward is
// paid at most once.
TEST_F(AdsTest, EveryOutcomeResumesTheGameAndPaysAtMostOnce) {
    enum class Setup { None, CooldownRunning, KillSwitch };
    struct Case {
        const char* name;
        AdBehaviour behaviour;
        AdType type;
        Setup setup;
        bool started;
        int paidOrShownCallbacks;
        int adsShown;
        int rewardedFailed;
    };
    const Case cases[] = {
        {"rewarded shown", AdBehaviour::Show, AdType::Rewarded, Setup::None, true, 1, 1, 0},
        {"interstitial shown", AdBehaviour::Show, AdType::Interstitial, Setup::None, true, 1, 1, 0},
        {"rewarded failed to load", AdBehaviour::FailToLoad, AdType::Rewarded, Setup::None, false, 0, 0, 0},
        {"interstitial failed to load", AdBehaviour::FailToLoad, AdType::Interstitial, Setup::None, false, 0, 0, 0},
        {"rewarded failed to show", AdBehaviour::FailToShow, AdType::Rewarded, Setup::None, true, 0, 0, 1},
        {"interstitial failed to show", AdBehaviour::FailToShow, AdType::Interstitial, Setup::None, true, 0, 0, 0},
        {"rewarded closed early", AdBehaviour::CloseEarly, AdType::Rewarded, Setup::None, true, 0, 1, 0},
        {"interstitial closed early", AdBehaviour::CloseEarly, AdType::Interstitial, Setup::None, true, 1, 1, 0},
        {"interstitial in cooldown", AdBehaviour::Show, AdType::Interstitial, Setup::CooldownRunning, false, 0, 0, 0},
        {"interstitial switched off", AdBehaviour::Show, AdType::Interstitial, Setup::KillSwitch, false, 0, 0, 0},
        {"rewarded with the switch off", AdBehaviour::Show, AdType::Rewarded, Setup::KillSwitch, true, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_test::ResetStandIns();
        UseProjectConfig(10, "disable_ads");
        if (c.setup == Setup::KillSwitch) Remote::RemoteConfig::SetFlag("disable_ads", "1");
        SimAds::SetBehaviour(c.behaviour);
        const double start = Time::GameTime();
        InitAt(start);
        if (c.setup != Setup::CooldownRunning) RunGameTimeTo(start + 10.5);
        int failed = 0;
        AdController::OnRewardedFailed().Subscribe([&] { ++failed; });

        int calls = 0;
        const bool started = c.type == AdType::Rewarded
                                 ? AdController::ShowReward([&] { ++calls; }, "win_screen")
                                 : AdController::ShowInterstitial("scene_open", [&] { ++calls; });
        EXPECT_EQ(started, c.started);
        RunOutAd();
        RunRealSeconds(1.0f);
        EXPECT_EQ(calls, c.paidOrShownCallbacks);
        EXPECT_EQ(AdController::AdsShown(), c.adsShown);
        EXPECT_EQ(failed, c.rewardedFailed);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_FALSE(platform::AudioListener::pause);
        EXPECT_EQ(PauseManager::PauseCount(), 0);
        EXPECT_FALSE(AdController::Strategy()->IsAdShowing());
    }
}

TEST_F(AdsTest, AnAdOverAPausedMenuLeavesTheGamePaused) {
    InitAt(0);
    Time::SetTimeScale(0.0f);  // the settings panel is open
    int paid = 0;
    ASSERT_TRUE(AdController::ShowReward([&] { ++paid; }, "shop"));
    RunOutAd();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(PauseManager::PauseCount(), 0);
}

TEST_F(AdsTest, RepeatedOrLateProviderEventsPayAndResumeNothing) {
    InitAt(0);
    int paid = 0;
    ASSERT_TRUE(AdController::ShowReward([&] { ++paid; }, "shop"));
    SimAds& sdk = *SimAds::Manager();
    for (int i = 0; i < 100 && paid == 0; ++i) world.Tick(0.1f);
    ASSERT_EQ(paid, 1);
    sdk.rewardedCompleted.Invoke();
    EXPECT_EQ(paid, 1) << "a second reward event pays nothing";
    RunOutAd();
    sdk.rewardedCompleted.Invoke();
    EXPECT_EQ(paid, 1);
    // After the ad: a pause menu opens, then a stray "closed" arrives.
    Time::SetTimeScale(0.0f);
    sdk.rewardedClosed.Invoke();
    sdk.interstitialClosed.Invoke();
    sdk.rewardedFailedToShow.Invoke("late");
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "only the ad that paused the game resumes it";
}

TEST_F(AdsTest, ARefusedRequestsCallbackNeverRuns) {
    InitAt(0);
    int refused = 0, paid = 0;
    ASSERT_TRUE(AdController::ShowReward([&] { ++paid; }, "shop"));
    world.Tick(0.1f);
    EXPECT_FALSE(AdController::ShowReward([&] { ++refused; }, "shop"));
    RunOutAd();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refused, 0);
}

// A request while an ad is up is refused with no second pause: the second
// pause would be counted and swallow the resume, leaving the game frozen.
class AdsStrategyTest : public AdsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdsStrategyTest, ARequestWhileAnAdIsUpIsRefused) {
    const bool dummy = GetParam();
    if (dummy) AdController::UseStrategyForTesting(std::make_unique<DummyAdControllerStrategy>());
    InitAt(0);
    RunGameTimeTo(61);
    int paid = 0, nested = 0, nestedInter = 0;
    bool nestedStarted = true, nestedInterStarted = true;
    LogCapture log;
    // The reward asks for more ads while its own ad is still up.
    ASSERT_TRUE(AdController::ShowReward(
        [&] {
            ++paid;
            nestedStarted = AdController::ShowReward([&] { ++nested; }, "shop");
            nestedInterStarted = AdController::ShowInterstitial("scene_open", [&] { ++nestedInter; });
        },
        "shop"));
    RunOutAd();
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(nestedStarted);
    EXPECT_FALSE(nestedInterStarted);
    EXPECT_EQ(nested + nestedInter, 0);
    EXPECT_TRUE(log.Contains("An ad is already on screen; the new request is refused"));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(PauseManager::PauseCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Strategies, AdsStrategyTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dummy" : "Mediation"); });

TEST_F(AdsTest, DummyStrategyPlaysEveryAdAtOnceUnderTheSameCooldown) {
    AdController::UseStrategyForTesting(std::make_unique<DummyAdControllerStrategy>());
    InitAt(2);
    EXPECT_TRUE(AdController::IsRewardedLoaded());
    RunGameTimeTo(10);
    int paid = 0, shown = 0;
    EXPECT_TRUE(AdController::ShowReward([&] { ++paid; }, ""));
    EXPECT_EQ(paid, 1);
    RunGameTimeTo(62.5);
    EXPECT_FALSE(AdController::ShowInterstitial("scene_open", [&] { ++shown; })) << "the reward restarted the cooldown";
    RunGameTimeTo(70.5);
    EXPECT_TRUE(AdController::ShowInterstitial("scene_open", [&] { ++shown; }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(AdController::AdsShown(), 2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(AdsTest, RequestsBeforeInitAreRefusedWithoutACrash) {
    LogCapture log;
    EXPECT_FALSE(AdController::ShowInterstitial("scene_open", [] {}));
    EXPECT_FALSE(AdController::ShowReward([] {}, ""));
    EXPECT_FALSE(AdController::IsRewardedLoaded());
    EXPECT_EQ(AdController::AdsShown(), 0);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(AdsTest, InitStartsTheProviderWithOnlyOurCooldownAndEveryAdType) {
    InitAt(0);
    SimAds* sdk = SimAds::Manager();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->AppId(), "test-app");
    EXPECT_EQ(SimAds::MinInterstitialInterval(), 0.0f);
    for (AdType t : {AdType::Banner, AdType::Interstitial, AdType::Rewarded}) EXPECT_TRUE(sdk->IsEnabled(t));
    EXPECT_TRUE(AdController::IsRewardedLoaded());
    AdController::Init();  // a second start-up call keeps the first strategy
    EXPECT_EQ(SimAds::Manager(), sdk);
}

TEST_F(AdsTest, BannerIsPlacedByType) {
    InitAt(0);
    auto* strategy = AdController::Strategy();
    platform::SimBannerView& banner = SimAds::Manager()->CreateBannerView();
    EXPECT_FALSE(banner.IsActive()) << "made at start, never shown by the game";
    const std::pair<BannerType, platform::BannerPosition> cases[] = {
        {BannerType::TOP, platform::BannerPosition::Top},
        {BannerType::LEFT, platform::BannerPosition::Left},
        {BannerType::RIGHT, platform::BannerPosition::Right},
        {BannerType::BOTTOM, platform::BannerPosition::Bottom},
    };
    for (auto [type, position] : cases) {
        strategy->ShowBanner(type);
        EXPECT_TRUE(banner.IsActive());
        EXPECT_EQ(banner.Position(), position);
    }
    strategy->ShowBanner(static_cast<BannerType>(7));
    EXPECT_EQ(banner.Position(), platform::BannerPosition::Bottom) << "an unknown type activates, not moves";
    strategy->HideBanner();
    EXPECT_FALSE(banner.IsActive());
}

TEST_F(AdsTest, CommandLineChoiceReachesTheStandIn) {
    struct Case {
        const char* option;
        AdBehaviour behaviour;
        int errors;
    };
    for (const Case& c : {Case{"fail", AdBehaviour::FailToLoad, 0}, Case{"close-early", AdBehaviour::CloseEarly, 0},
                          Case{"show", AdBehaviour::Show, 0}, Case{"sometimes", AdBehaviour::Show, 1}}) {
        testing_support::TempDir data;
        StartupOptions options;
        options.dataDir = data.Path();
        options.ads = c.option;
        LogCapture log;
        SimAds::SetBehaviour(AdBehaviour::FailToShow);
        InitializeServices(options);
        EXPECT_EQ(SimAds::Behaviour(), c.behaviour) << c.option;
        EXPECT_EQ(log.Count(platform::LogLevel::Error), c.errors) << c.option;
        platform::SimAnalytics::Install(nullptr);
        platform::Preferences::UseInMemory();
    }
}

}  // namespace

namespace {

TEST_F(AdsTest, OwnedNoAdsRefusesInterstitialsAndEachShownOneIsAnnounced) {
    AdController::UseStrategyForTesting(std::make_unique<DummyAdControllerStrategy>());
    InitAt(2);
    bool owned = false;
    AdController::SetNoAdsCheck([&] { return owned; });
    int announced = 0, shown = 0;
    AdController::OnInterstitialShown().Subscribe([&] { ++announced; });
    RunGameTimeTo(70);
    EXPECT_TRUE(AdController::ShowInterstitial("scene_open", [&] { ++shown; }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(announced, 1) << "after the caller's own callback";

    owned = true;
    RunGameTimeTo(140);
    LogCapture log;
    EXPECT_FALSE(AdController::ShowInterstitial("scene_open", [&] { ++shown; }));
    EXPECT_TRUE(log.Contains("no-ads is owned"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(announced, 1);
    int paid = 0;
    EXPECT_TRUE(AdController::ShowReward([&] { ++paid; }, "shop")) << "rewarded ads are the player's choice";
    EXPECT_EQ(paid, 1);
}

}  // namespace
