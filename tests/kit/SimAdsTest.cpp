// The desktop ad stand-in on its own: when its events arrive, its cover,
// countdown and close button, and its scripted behaviours.
#include "platform/sdk/SimAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/sdk/StandInUi.h"
#include "platform/ui/Text.h"
#include "StandInTestKit.h"

using namespace platform;

namespace {

class SimAdsTest : public standin_test::StandInTest {
protected:
    SimAds& sdk = SimAds::BuildManager("test-app", {AdType::Banner, AdType::Interstitial, AdType::Rewarded});
    std::vector<std::string> events;

    SimAdsTest() {
        auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        auto recordText = [this](const char* name) {
            return [this, name](const std::string&) { events.push_back(name); };
        };
        sdk.rewardedShown.Subscribe(record("rewarded shown"));
        sdk.rewardedCompleted.Subscribe(record("rewarded completed"));
        sdk.rewardedClosed.Subscribe(record("rewarded closed"));
        sdk.rewardedFailedToShow.Subscribe(recordText("rewarded failed to show"));
        sdk.interstitialShown.Subscribe(record("interstitial shown"));
        sdk.interstitialClosed.Subscribe(record("interstitial closed"));
        sdk.interstitialFailedToShow.Subscribe(recordText("interstitial failed to show"));
        Frame();  // loads finish
        events.clear();
    }

    static std::string CloseCaption() {
        auto* close = FindButton("CloseAd");
        if (!close) return "<none>";
        auto* caption = standin::CaptionOf(*close);
        return caption ? caption->GetText() : "<no caption>";
    }
    static std::string Status() {
        auto* status = GameObject::Find("Advertisement/Status/Text");
        return status ? status->GetComponent<Text>()->GetText() : "<none>";
    }
};

using Events = std::vector<std::string>;

TEST_F(SimAdsTest, RewardedAdCountsDownOnTheRealClockThenPaysAndMayBeClosed) {
    ASSERT_TRUE(sdk.IsReadyAd(AdType::Rewarded));
    Time::SetTimeScale(0.0f);  // as the game is while an ad is up
    sdk.ShowAd(AdType::Rewarded);
    EXPECT_TRUE(events.empty()) << "nothing is raised inside the show call";
    EXPECT_EQ(FindButton("CloseAd"), nullptr);
    world.Tick(0.1f);
    EXPECT_EQ(events, Events{"rewarded shown"});
    ASSERT_NE(FindButton("CloseAd"), nullptr);
    EXPECT_FALSE(FindButton("CloseAd")->IsInteractable());
    EXPECT_EQ(CloseCaption(), "5");
    EXPECT_EQ(Status(), "Reward in 5 s");

    RunRealSeconds(2.0f);
    EXPECT_EQ(CloseCaption(), "3");
    EXPECT_EQ(Status(), "Reward in 3 s");
    sdk.Close();  // not yet usable
    EXPECT_TRUE(sdk.Showing().has_value());

    RunRealSeconds(3.1f);
    EXPECT_EQ(events, (Events{"rewarded shown", "rewarded completed"}));
    ASSERT_TRUE(FindButton("CloseAd")->IsInteractable());
    EXPECT_EQ(Status(), "Reward earned!");
    FindButton("CloseAd")->Press();
    EXPECT_EQ(events, (Events{"rewarded shown", "rewarded completed", "rewarded closed"}));
    Frame();
    EXPECT_EQ(GameObject::Find("Advertisement"), nullptr) << "the cover is gone";
    RunRealSeconds(3.0f);
    EXPECT_EQ(events.size(), 3u) << "no second close from the timer";
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.0) << "all of it happened at time scale 0";
    EXPECT_EQ(sdk.OpenedCount(), 1);
}

TEST_F(SimAdsTest, UntouchedAdsCloseThemselvesTwoSecondsAfterTheCloseButtonWorks) {
    struct Case {
        AdType type;
        float closeUsableAt;
        Events expected;
    };
    const Case cases[] = {
        {AdType::Interstitial, SimAds::kInterstitialSeconds, {"interstitial shown", "interstitial closed"}},
        {AdType::Rewarded, SimAds::kRewardedSeconds, {"rewarded shown", "rewarded completed", "rewarded closed"}},
    };
    for (const Case& c : cases) {
        events.clear();
        SimAds::SetMinInterstitialInterval(0);
        Frame();
        ASSERT_TRUE(sdk.IsReadyAd(c.type));
        sdk.ShowAd(c.type);
        world.Tick(0.1f);
        RunRealSeconds(c.closeUsableAt - 0.2f);
        EXPECT_FALSE(sdk.CloseUsable());
        RunRealSeconds(0.3f);
        EXPECT_TRUE(sdk.CloseUsable());
        RunRealSeconds(SimAds::kAutoCloseSeconds - 0.3f);
        EXPECT_TRUE(sdk.Showing().has_value());
        RunRealSeconds(0.4f);
        EXPECT_FALSE(sdk.Showing().has_value());
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(SimAdsTest, TheCoverSurvivesASceneSwitchBehindIt) {
    world.RegisterScene({"Other", nullptr, [](Scene, const std::shared_ptr<void>&) {}});
    sdk.ShowAd(AdType::Interstitial);
    world.Tick(0.1f);
    ASSERT_NE(GameObject::Find("Advertisement"), nullptr);
    world.LoadScene("Other");
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_NE(GameObject::Find("Advertisement"), nullptr);
    EXPECT_NE(FindButton("CloseAd"), nullptr);
    auto* canvas = GameObject::Find("Advertisement")->GetComponent<Canvas>();
    EXPECT_GT(canvas->sortOrder, 10000) << "drawn over every game canvas";
}

TEST_F(SimAdsTest, ScriptedBehavioursAnswerInALaterFrame) {
    struct Case {
        AdBehaviour behaviour;
        AdType type;
        bool ready;
        Events expected;
    };
    const Case cases[] = {
        {AdBehaviour::FailToLoad, AdType::Rewarded, false, {"rewarded failed to show"}},
        {AdBehaviour::FailToLoad, AdType::Interstitial, false, {"interstitial failed to show"}},
        {AdBehaviour::FailToShow, AdType::Rewarded, true, {"rewarded failed to show"}},
        {AdBehaviour::FailToShow, AdType::Interstitial, true, {"interstitial failed to show"}},
        {AdBehaviour::CloseEarly, AdType::Rewarded, true, {"rewarded shown", "rewarded closed"}},
        {AdBehaviour::CloseEarly, AdType::Interstitial, true, {"interstitial shown", "interstitial closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.behaviour)) + (c.type == AdType::Rewarded ? " rewarded" : " interstitial"));
        SimAds::SetMinInterstitialInterval(0);
        SimAds::SetBehaviour(c.behaviour);
        Frame();
        events.clear();
        EXPECT_EQ(sdk.IsReadyAd(c.type), c.ready);
        sdk.ShowAd(c.type);
        EXPECT_TRUE(events.empty());
        RunRealSeconds(SimAds::kCloseEarlySeconds + 0.3f);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(sdk.Showing().has_value());
    }
}

TEST_F(SimAdsTest, OneAdAtATimeAndTheProvidersOwnIntervalBetweenInterstitials) {
    sdk.ShowAd(AdType::Interstitial);
    EXPECT_FALSE(sdk.IsReadyAd(AdType::Rewarded)) << "not while another ad is up";
    sdk.ShowAd(AdType::Rewarded);
    world.Tick(0.1f);
    EXPECT_EQ(events, (Events{"interstitial shown", "rewarded failed to show"}));
    RunRealSeconds(SimAds::kInterstitialSeconds + 0.2f);
    sdk.Close();
    Frame();
    EXPECT_FALSE(sdk.IsReadyAd(AdType::Interstitial)) << "the default interval has not passed";
    EXPECT_TRUE(sdk.IsReadyAd(AdType::Rewarded));
    RunRealSeconds(SimAds::kDefaultMinInterstitialInterval);
    EXPECT_TRUE(sdk.IsReadyAd(AdType::Interstitial));
}

TEST(SimAdsParse, CommandLineWords) {
    EXPECT_EQ(ParseAdBehaviour("show"), AdBehaviour::Show);
    EXPECT_EQ(ParseAdBehaviour("fail"), AdBehaviour::FailToLoad);
    EXPECT_EQ(ParseAdBehaviour("close-early"), AdBehaviour::CloseEarly);
    for (const char* bad : {"", "Show", "fail-to-show", "close_early"}) EXPECT_EQ(ParseAdBehaviour(bad), std::nullopt) << bad;
}

}  // namespace
