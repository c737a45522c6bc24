// The screens the SDK stand-ins draw themselves, rendered offscreen over a
// game screen and compared with stored pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/RenderSystem.h"
#include "platform/sdk/SimAds.h"
#include "platform/sdk/SimReview.h"
#include "platform/sdk/StandInUi.h"
#include "platform/tween/TweenSystem.h"
#include "StandInTestKit.h"
#include "tests/support/GoldenImage.h"

using namespace platform;

namespace {

constexpr int kWidth = 960, kHeight = 540;

class StandInGolden : public ::testing::Test {
protected:
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;

    void SetUp() override {
        setenv("LC_ALL", "en_US.UTF-8", 1);  // the English screens, whatever the machine's language
        window = testsupport::OffscreenWindow(kWidth, kHeight);
        if (!window) GTEST_SKIP() << "no GL context here";
        Time::Reset();
        world = std::make_unique<World>();
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        if (!backend) GTEST_SKIP() << "the GL renderer cannot start here";
        world->AddSystem(std::make_unique<TweenSystem>());
        world->AddSystem(std::make_unique<UISystem>()).SetPointerSource(std::make_shared<ScriptedPointerSource>());
        render = &world->AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        standin_test::ResetStandIns();
        GameScreen();
    }
    void TearDown() override {
        standin_test::ResetStandIns();
        world.reset();
    }

    // A finish screen of the game's kind under the stand-ins' screens.
    void GameScreen() {
        RectTransform& root = CreateUIObject("Finish canvas");
        root.GetGameObject().AddComponent<Canvas>().sortOrder = 20;
        auto& scaler = root.GetGameObject().AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = 0.5f;
        Image& sky = standin::Panel(root, "Sky", Color(0.45f, 0.66f, 0.85f), nullptr);
        sky.GetRectTransform().StretchToParent();
        Image& panel = standin::Panel(root, "Panel", Color(0.95f, 0.55f, 0.15f));
        standin::Place(panel.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {700, 400});
        standin::Label(panel.GetRectTransform(), "Title", "Level complete!", 56).fontStyle = Font::Bold;
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 30.0f) world->Tick(1.0f / 30.0f);
    }
    void Compare(const char* name) {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(render->Backend().ReadPixels(px, w, h));
        const std::string golden = std::string(CRUMPLE_GOLDEN_DIR) + "/" + name + ".png";
        if (testsupport::CompareWithGolden(golden, px, w, h) == testsupport::GoldenOutcome::Written)
            GTEST_SKIP() << "golden image written to " << golden;
    }
};

TEST_F(StandInGolden, RewardedAdCoverCountingDown) {
    Time::SetTimeScale(0.0f);
    SimAds& sdk = SimAds::BuildManager("golden", {AdType::Interstitial, AdType::Rewarded});
    world->Tick(0.0f);
    sdk.ShowAd(AdType::Rewarded);
    Run(2.0f);
    ASSERT_TRUE(sdk.Showing());
    Compare("ad-rewarded-countdown");
}

TEST_F(StandInGolden, InterstitialCoverReadyToClose) {
    Time::SetTimeScale(0.0f);
    SimAds& sdk = SimAds::BuildManager("golden", {AdType::Interstitial, AdType::Rewarded});
    world->Tick(0.0f);
    sdk.ShowAd(AdType::Interstitial);
    Run(SimAds::kInterstitialSeconds + 0.5f);
    ASSERT_TRUE(sdk.CloseUsable());
    Compare("ad-interstitial-closable");
}

TEST_F(StandInGolden, ReviewDialogWithFourStars) {
    SimReviewManager review;
    auto request = review.RequestReviewFlow();
    world->Tick(0.0f);
    world->Tick(0.0f);
    ASSERT_TRUE(request->IsDone() && request->Info());
    review.LaunchReviewFlow(*request->Info());
    world->Tick(0.0f);
    auto* stars = GameObject::Find("Review/RatingDialog/Card/ChooseStars");
    ASSERT_NE(stars, nullptr);
    stars->GetComponent<Slider>()->SetValue(0.7f);
    Run(0.5f);
    Compare("review-dialog");
}

}  // namespace
