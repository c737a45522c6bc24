#pragma once
// Desktop stand-in for the in-app review SDK. Asking for review info
// completes a frame later; launching the review flow puts up a star dialog
// of our own ("Rate" / "Later") on a canvas that survives scene loads, and
// completes when the player answers. As with the real flow, the caller
// learns only that the flow ran, never what the player chose.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

namespace platform {

enum class ReviewErrorCode { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, InvalidRequest = 3 };

// The ticket a successful request hands out; good for one launch.
struct ReviewInfo {
    std::uint64_t id = 0;
};

// An asynchronous SDK operation, polled frame by frame.
class ReviewOperation {
public:
    bool IsDone() const { return done_; }
    ReviewErrorCode Error() const { return error_; }
    // The request's ticket once done without error.
    const std::optional<ReviewInfo>& Info() const { return info_; }

private:
    friend struct ReviewOperationAccess;
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> info_;
};

// Where the scripted review flow fails.
enum class ReviewFailure { None, Request, Launch };

class SimReviewManager {
public:
    static constexpr float kUnattendedSeconds = 3.0f;

    std::shared_ptr<const ReviewOperation> RequestReviewFlow();
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

    // Scripted outcome of the next requests and launches (tests).
    static void SetFailure(ReviewFailure failure);
    // Nobody at the screen (headless): the dialog answers "Later" by itself
    // after kUnattendedSeconds of unscaled time.
    static void SetUnattended(bool unattended);

    static bool DialogShowing();
    static int RequestCount();
    static int LaunchCount();
    // Stars the player gave in the last answered dialog; 0 for "Later".
    static std::optional<int> LastAnswer();
    static void ResetForTesting();
};

}  // namespace platform
