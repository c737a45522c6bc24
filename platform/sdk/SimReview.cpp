#include "platform/sdk/SimReview.h"

#include <set>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/sdk/RatingDialog.h"
#include "platform/sdk/SdkPump.h"
#include "platform/sdk/StandInUi.h"
#include "platform/scene/World.h"

namespace platform {

// Completes operations; only the stand-in does.
struct ReviewOperationAccess {
    static void Complete(ReviewOperation& op, ReviewErrorCode error, std::optional<ReviewInfo> info = {}) {
        op.done_ = true;
        op.error_ = error;
        op.info_ = info;
    }
};

namespace {

constexpr int kDialogSortOrder = 31500;  // above the game, below a full-screen ad

struct State {
    ReviewFailure failure = ReviewFailure::None;
    bool unattended = false;
    int requests = 0;
    int launches = 0;
    std::optional<int> lastAnswer;
    std::uint64_t nextTicket = 0;
    std::set<std::uint64_t> openTickets;  // handed out, not launched yet
    // The dialog on screen and the launch waiting for it.
    Ref<GameObject> dialog;
    std::shared_ptr<ReviewOperation> launch;
    std::uint64_t ticker = 0;
    float shownFor = 0.0f;
    int marked = RatingDialog::kStars;
};

State& S() {
    // Never destroyed: other statics reach it while the process exits.
    static State& s = *new State;
    return s;
}

void Finish(const std::shared_ptr<ReviewOperation>& op, ReviewErrorCode error) {
    SdkPump::Post([op, error] { ReviewOperationAccess::Complete(*op, error); });
}

}  // namespace

// Closes the dialog and completes the launch with the player's answer.
namespace {
void Answer(int stars) {
    auto& s = S();
    if (!s.launch) return;
    Log::Info(stars > 0 ? Format("Review stand-in: the player gave {0} stars", stars)
                        : std::string("Review stand-in: the player chose later"));
    s.lastAnswer = stars;
    if (s.dialog) Object::Destroy(s.dialog.Get());
    s.dialog = nullptr;
    SdkPump::RemoveTicker(s.ticker);
    s.ticker = 0;
    auto op = std::move(s.launch);
    s.launch.reset();
    ReviewOperationAccess::Complete(*op, ReviewErrorCode::NoError);  // the tap is already on the frame loop
}

void ShowDialog() {
    auto& s = S();
    s.shownFor = 0.0f;
    s.marked = RatingDialog::kStars;
    if (!World::TryCurrent()) return;
    RectTransform& canvas = standin::PersistentCanvas("Review", kDialogSortOrder);
    s.dialog = &canvas.GetGameObject();
    RatingDialogView view = RatingDialog::Build(canvas);
    // Five stars marked to begin with, so "Rate" works at once.
    view.slider->SetValueWithoutNotify(1.0f);
    RatingDialog::ShowMarked(view.stars, s.marked);
    Slider& slider = *view.slider;
    slider.onValueChanged.Subscribe(slider, [view](float v) {
        S().marked = std::max(1, RatingDialog::MarkedStars(v, view.slider ? view.slider->MaxValue() : 1.0f,
                                                           static_cast<int>(view.stars.size())));
        RatingDialog::ShowMarked(view.stars, S().marked);
    });
    view.rate->onClick.Subscribe(*view.rate, [] { Answer(S().marked); });
    view.later->onClick.Subscribe(*view.later, [] { Answer(0); });
    s.ticker = SdkPump::AddTicker([](float dt) {
        auto& st = S();
        st.shownFor += dt;
        if (st.unattended && st.shownFor >= SimReviewManager::kUnattendedSeconds) {
            Log::Info("Review stand-in: nobody at the screen, the dialog answers by itself");
            Answer(0);
        }
    });
}

}  // namespace

std::shared_ptr<const ReviewOperation> SimReviewManager::RequestReviewFlow() {
    auto& s = S();
    ++s.requests;
    auto op = std::make_shared<ReviewOperation>();
    if (s.failure == ReviewFailure::Request) {
        Finish(op, ReviewErrorCode::ErrorRequestingFlow);
        return op;
    }
    const std::uint64_t ticket = ++s.nextTicket;
    s.openTickets.insert(ticket);
    SdkPump::Post([op, ticket] { ReviewOperationAccess::Complete(*op, ReviewErrorCode::NoError, ReviewInfo{ticket}); });
    return op;
}

std::shared_ptr<const ReviewOperation> SimReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
    auto& s = S();
    auto op = std::make_shared<ReviewOperation>();
    if (s.openTickets.erase(info.id) == 0) {
        Log::Error("Review stand-in: launch with review info that was never handed out or was used already");
        Finish(op, ReviewErrorCode::InvalidRequest);
        return op;
    }
    if (s.failure == ReviewFailure::Launch) {
        Finish(op, ReviewErrorCode::ErrorLaunchingFlow);
        return op;
    }
    if (s.launch) {
        Log::Error("Review stand-in: the review flow is already running");
        Finish(op, ReviewErrorCode::ErrorLaunchingFlow);
        return op;
    }
    ++s.launches;
    s.launch = op;
    ShowDialog();
    return op;
}

void SimReviewManager::SetFailure(ReviewFailure failure) { S().failure = failure; }
void SimReviewManager::SetUnattended(bool unattended) { S().unattended = unattended; }
bool SimReviewManager::DialogShowing() { return static_cast<bool>(S().launch); }
int SimReviewManager::RequestCount() { return S().requests; }
int SimReviewManager::LaunchCount() { return S().launches; }
std::optional<int> SimReviewManager::LastAnswer() { return S().lastAnswer; }

void SimReviewManager::ResetForTesting() {
    auto& s = S();
    if (s.dialog) Object::Destroy(s.dialog.Get());
    SdkPump::RemoveTicker(s.ticker);
    s = State{};
}

}  // namespace platform
