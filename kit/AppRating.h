#pragma once
// Asks the player once per installation for a store review through the
// in-app review flow; when that flow cannot run, opens the game's store page.
#include <memory>
#include <optional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace platform {
class RectTransform;
class SimReviewManager;
struct ReviewInfo;
}  // namespace platform

namespace RuvuveroderadUra {

class CustomRateUs;

class AppRating : public platform::Behaviour {
public:
    static constexpr const char* kAskedKey = "IsAlreadyAskedForRating";

    // Fires exactly once per RateAndReview, when the request has been dealt
    // with: true once the review flow has returned without error (the player
    // was asked), false when already asked or when the flow failed (the store
    // page opens instead). Also fires when the fallback dialog is answered.
    platform::Event<bool> onCompleted;

    platform::Ref<CustomRateUs> customRateUs;

    AppRating();
    ~AppRating() override;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void RateAndReview();
    // A RateAndReview is waiting for the review flow.
    bool IsRequestRunning() const { return requestRunning_; }

    // Builds the rating component and its own dialog (buttons named "Rate"
    // and "Later") under a canvas.
    static AppRating& Build(platform::RectTransform& canvasRoot);

private:
    platform::Routine Prepare(bool force);
    platform::Routine Launch();
    // Ends the running request with its answer; once.
    void Finish(bool asked);
    void DialogAnswered(bool asked);
    static bool AlreadyAsked();
    static void OpenStorePage();

    std::unique_ptr<platform::SimReviewManager> _reviewManager;
    std::unique_ptr<platform::ReviewInfo> _playReviewInfo;
    platform::RoutineHandle prepareRoutine_;
    bool requestRunning_ = false;
};

}  // namespace RuvuveroderadUra
