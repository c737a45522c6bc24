#include "kit/AppRating.h"

#include "kit/CustomRateUs.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sdk/SimReview.h"
#include "platform/sdk/UrlOpener.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/RectTransform.h"

namespace RuvuveroderadUra {

using platform::Log;

AppRating::AppRating() = default;
AppRating::~AppRating() = default;

bool AppRating::AlreadyAsked() { return platform::Preferences::Shared().GetInt(kAskedKey, 0) == 1; }

void AppRating::OpenStorePage() { platform::UrlOpener::Open(platform::UrlOpener::StorePageUrl()); }

void AppRating::Awake() {
    prepareRoutine_ = StartRoutine(Prepare(false));
    if (customRateUs) {
        customRateUs->onRate.Subscribe(*this, [this](int rating) {
            if (rating > 3) OpenStorePage();
            DialogAnswered(true);
        });
        customRateUs->onLater.Subscribe(*this, [this] { DialogAnswered(false); });
    }
    onCompleted.Subscribe(*this, [](bool asked) {
        if (!asked) return;
        auto& prefs = platform::Preferences::Shared();
        prefs.SetInt(kAskedKey, 1);
        prefs.Save();
    });
}

void AppRating::OnDisable() {
    // Deactivated, the routines stop: the waiting caller still gets its answer.
    if (requestRunning_ && !GetGameObject().ActiveInHierarchy()) {
        Log::Warning("AppRating switched off during a rating request; answered as not asked");
        Finish(false);
    }
}

void AppRating::OnDestroy() {
    if (requestRunning_) Finish(false);
}

void AppRating::RateAndReview() {
    Log::Info("RateAndReview called");
    if (AlreadyAsked()) {
        onCompleted.Invoke(false);
        return;
    }
    if (requestRunning_) {
        Log::Warning("RateAndReview: a rating request is already running");
        onCompleted.Invoke(false);
        return;
    }
    if (!GetGameObject().ActiveInHierarchy()) {
        Log::Warning("RateAndReview on an inactive AppRating; answered as not asked");
        onCompleted.Invoke(false);
        return;
    }
    requestRunning_ = true;
    StartRoutine(Launch());
}

platform::Routine AppRating::Prepare(bool force) {
    if (!_reviewManager) _reviewManager = std::make_unique<platform::SimReviewManager>();
    // The operation lives in this frame; the wait only looks at it (a wait
    // holding an owning copy trips a compiler fault with coroutine temporaries).
    const auto request = _reviewManager->RequestReviewFlow();
    const platform::ReviewOperation* pending = request.get();
    co_await platform::WaitUntil([pending] { return pending->IsDone(); });
    if (request->Error() == platform::ReviewErrorCode::NoError && request->Info()) {
        _playReviewInfo = std::make_unique<platform::ReviewInfo>(*request->Info());
        co_return;
    }
    Log::Warning(platform::Format("The review info request failed with error {0}", request->Error()));
    if (force) OpenStorePage();
}

platform::Routine AppRating::Launch() {
    if (!_playReviewInfo) {
        if (prepareRoutine_.IsRunning()) StopRoutine(prepareRoutine_);
        co_await Prepare(true);
        if (!_playReviewInfo) {  // the failure has opened the store page
            Finish(false);
            co_return;
        }
    }
    const auto flow = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    const platform::ReviewOperation* running = flow.get();
    co_await platform::WaitUntil([running] { return running->IsDone(); });
    _playReviewInfo.reset();
    if (flow->Error() != platform::ReviewErrorCode::NoError) {
        Log::Warning(platform::Format("The review flow failed with error {0}", flow->Error()));
        OpenStorePage();
        Finish(false);
        co_return;
    }
    Finish(true);
}

void AppRating::Finish(bool asked) {
    if (!requestRunning_) return;
    requestRunning_ = false;
    onCompleted.Invoke(asked);
}

void AppRating::DialogAnswered(bool asked) {
    if (requestRunning_) Finish(asked);
    else onCompleted.Invoke(asked);
}

AppRating& AppRating::Build(platform::RectTransform& canvasRoot) {
    // One construction: Awake runs once the dialog is wired in.
    auto& world = platform::World::Current();
    world.BeginConstruction();
    CustomRateUs& dialog = CustomRateUs::Build(canvasRoot);
    platform::RectTransform& holder = platform::CreateUIObject("AppRating", &canvasRoot);
    auto& rating = holder.GetGameObject().AddComponent<AppRating>();
    rating.customRateUs = &dialog;
    world.EndConstruction();
    return rating;
}

}  // namespace RuvuveroderadUra
