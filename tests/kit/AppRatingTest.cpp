#include "kit/AppRating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/CustomRateUs.h"
#include "platform/sdk/RatingDialog.h"
#include "StandInTestKit.h"

using namespace RuvuveroderadUra;
using platform::Preferences;
using platform::ReviewFailure;
using platform::SimReviewManager;
using platform::UrlOpener;

namespace {

class AppRatingTest : public standin_test::StandInTest {
protected:
    platform::RectTransform& canvas = MakeCanvas();
    AppRating& rating = AppRating::Build(canvas);
    std::vector<bool> answers;

    AppRatingTest() { rating.onCompleted.Subscribe([this](bool asked) { answers.push_back(asked); }); }

    static platform::RectTransform& MakeCanvas() {
        platform::RectTransform& rt = platform::CreateUIObject("Finish canvas");
        rt.GetGameObject().AddComponent<platform::Canvas>().sortOrder = 20;
        return rt;
    }
    static int Asked() { return Preferences::Shared().GetInt(AppRating::kAskedKey, 0); }
    // Frames until the review stand-in's dialog is up (its "Later" is the active one).
    void WaitForReviewDialog() {
        for (int i = 0; i < 10 && !SimReviewManager::DialogShowing(); ++i) Frame();
        ASSERT_TRUE(SimReviewManager::DialogShowing());
    }
};

using Answers = std::vector<bool>;

TEST_F(AppRatingTest, FreshInstallAsksOnceAndAnswersWhenTheFlowReturns) {
    rating.RateAndReview();
    EXPECT_TRUE(answers.empty()) << "no answer before the review flow has returned";
    WaitForReviewDialog();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Asked(), 0);
    auto* later = FindButton("Later");
    ASSERT_NE(later, nullptr);
    later->Press();
    Frame();
    EXPECT_EQ(answers, Answers{true});
    EXPECT_EQ(Asked(), 1);
    EXPECT_TRUE(UrlOpener::Opened().empty());

    rating.RateAndReview();
    EXPECT_EQ(answers, (Answers{true, false})) << "already asked: false at once";
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(SimReviewManager::DialogShowing());
    EXPECT_EQ(SimReviewManager::LaunchCount(), 1) << "the second call starts nothing";
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(AppRatingTest, AFailingReviewFlowAnswersFalseOnceAndOpensTheStorePage) {
    for (ReviewFailure failure : {ReviewFailure::Request, ReviewFailure::Launch}) {
        SCOPED_TRACE(failure == ReviewFailure::Request ? "request fails" : "launch fails");
        answers.clear();
        UrlOpener::ClearForTesting();
        SimReviewManager::SetFailure(failure);
        rating.RateAndReview();
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(answers, Answers{false});
        EXPECT_EQ(UrlOpener::Opened(), std::vector<std::string>{UrlOpener::StorePageUrl()});
        EXPECT_EQ(Asked(), 0) << "not asked: the next finish may try again";
        EXPECT_FALSE(SimReviewManager::DialogShowing());
    }
    EXPECT_EQ(UrlOpener::StorePageUrl(), "https://play.google.com/store/apps/details?id=games.crumple");
}

TEST_F(AppRatingTest, EveryCallGetsExactlyOneAnswer) {
    rating.RateAndReview();
    rating.RateAndReview();  // while the first is running
    EXPECT_EQ(answers, Answers{false});
    WaitForReviewDialog();
    FindButton("Rate")->Press();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(answers, (Answers{false, true}));
    EXPECT_EQ(SimReviewManager::LastAnswer(), 5) << "five stars are marked to begin with";

    // Switched off mid-request, the caller still hears back.
    Preferences::Shared().DeleteKey(AppRating::kAskedKey);
    rating.RateAndReview();
    rating.GetGameObject().SetActive(false);
    EXPECT_EQ(answers, (Answers{false, true, false}));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(AppRatingTest, NobodyAtTheScreenTheDialogAnswersItself) {
    SimReviewManager::SetUnattended(true);
    rating.RateAndReview();
    WaitForReviewDialog();
    RunRealSeconds(SimReviewManager::kUnattendedSeconds - 0.5f);
    EXPECT_TRUE(answers.empty());
    RunRealSeconds(1.0f);
    EXPECT_EQ(answers, Answers{true});
    EXPECT_EQ(SimReviewManager::LastAnswer(), 0);
}

TEST_F(AppRatingTest, FallbackDialogMarksStarsFromTheSlider) {
    CustomRateUs& dialog = *rating.customRateUs;
    EXPECT_FALSE(dialog.GetGameObject().ActiveSelf()) << "built hidden";
    dialog.Show();
    ASSERT_EQ(dialog.stars.size(), 5u);
    EXPECT_FALSE(dialog.rateBtn->Interactable());
    for (auto& star : dialog.stars) EXPECT_FLOAT_EQ(star->Alpha(), 0.3f);
    ASSERT_FLOAT_EQ(dialog.slider->MaxValue(), 1.0f);

    struct Case {
        float value;
        int marked;
    };
    for (Case c : {Case{0.61f, 4}, Case{0.6f, 3}, Case{0.2f, 1}, Case{0.05f, 1}, Case{1.0f, 5}, Case{0.81f, 5}}) {
        dialog.slider->SetValue(c.value);
        EXPECT_EQ(dialog.currentRate, c.marked) << c.value;
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(dialog.stars[i]->Alpha(), i < c.marked ? 1.0f : 0.3f) << c.value << " star " << i;
    }
    EXPECT_TRUE(dialog.rateBtn->Interactable());
}

TEST(RatingDialogStars, MarkedStarsStaysInRangeForAnySlider) {
    struct Case {
        float value, max;
        int count, marked;
    };
    const Case cases[] = {
        {0.61f, 1, 5, 4}, {0.0f, 1, 5, 0},  {3.0f, 10, 5, 2},  {-1.0f, 1, 5, 0},
        {2.0f, 1, 5, 5},  {0.5f, 0, 5, 0},  {NAN, 1, 5, 0},    {0.5f, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::RatingDialog::MarkedStars(c.value, c.max, c.count), c.marked)
            << c.value << " of " << c.max << " with " << c.count;
}

TEST_F(AppRatingTest, FallbackRatingCountsAsAskedAndOpensTheStoreForFourOrFive) {
    struct Case {
        float slider;
        bool opensStore;
    };
    for (Case c : {Case{0.61f, true}, Case{1.0f, true}, Case{0.6f, false}, Case{0.1f, false}}) {
        SCOPED_TRACE(c.slider);
        answers.clear();
        UrlOpener::ClearForTesting();
        Preferences::Shared().DeleteKey(AppRating::kAskedKey);
        CustomRateUs& dialog = *rating.customRateUs;
        dialog.Show();
        dialog.slider->SetValue(c.slider);
        dialog.rateBtn->Press();
        EXPECT_FALSE(dialog.GetGameObject().ActiveSelf());
        EXPECT_EQ(answers, Answers{true});
        EXPECT_EQ(Asked(), 1);
        EXPECT_EQ(UrlOpener::Opened().size(), c.opensStore ? 1u : 0u);
    }
    answers.clear();
    rating.customRateUs->Show();
    rating.customRateUs->closeBtn->Press();
    EXPECT_EQ(answers, Answers{false});
}

TEST(UrlOpenerTest, OnlyPlainWebAddressesAreOpened) {
    platform::LogCapture log;
    UrlOpener::ClearForTesting();
    EXPECT_TRUE(UrlOpener::Open("https://example.org/page?x=1"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://x\n", ""})
        EXPECT_FALSE(UrlOpener::Open(bad)) << bad;
    EXPECT_EQ(UrlOpener::Opened(), std::vector<std::string>{"https://example.org/page?x=1"});
    EXPECT_TRUE(log.Contains("Would open the address https://example.org/page?x=1"));
}

}  // namespace
