#pragma once
// The leaderboard screen: the table in a scroll view, a fixed row for the
// player below it, and the rise of the player's row from the old place to the
// new one while the score counts up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/LeaderboardController.h"
#include "game/screens/LeaderboardEntry.h"
#include "game/screens/LeaderboardEntryUI.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace Game {

class LeaderboardUI : public platform::Behaviour {
public:
    platform::Template entryPrefab;  // one LeaderboardEntryUI
    platform::Ref<platform::RectTransform> entriesParent;
    platform::Template spacePrefab;  // the gap that opens where the player lands
    platform::Ref<LeaderboardEntryUI> bottomPlayerEntry;
    platform::Ref<platform::ScrollRect> scrollRect;
    platform::Ref<platform::RectTransform> canvas;  // the player's row floats on it while moving
    platform::Ref<platform::Button> continueButton;
    // Layout settings kept for scene data; the table does not read them.
    int maxEntriesOnScreen = 4;
    float heightWithoutButton = 925;
    float heightWithButton = 785;
    platform::Ref<platform::RectTransform> tableRoot;
    // The table's maker, built beside the view on an active object so that
    // LeaderboardController::Instance() finds it while the view is hidden.
    platform::Ref<LeaderboardController> controller;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Builds the rows and plays the rise; onAnimationCompleted runs exactly
    // once: when the rise ends, or at once when there is nothing to animate.
    // The view shows itself when hidden.
    void Set(std::vector<LeaderboardEntry> entries, const std::string& playerID, int bestScore, int previousBestScore,
             std::function<void()> onAnimationCompleted);

    // Builds the whole leaderboard view (with a LeaderboardController) under parent; the returned view's object is inactive.
    static LeaderboardUI& Build(platform::RectTransform& parent);

    // First positions whose score is at most the previous and the new best (-1 when none).
    struct Indices {
        int currentIndex = -1;
        int targetIndex = -1;
    };
    static Indices FindIndices(const std::vector<int>& scores, int previousBestScore, int bestScore);
    // Whether row i stays shown: near the top or near either end of the rise.
    static bool IsRowVisible(int i, int currentIndex, int targetIndex);
    // Seconds of the count-up for a rise from currentIndex to targetIndex.
    static float RiseDuration(int currentIndex, int targetIndex);
    // The place shown while rising, progress 0..1.
    static int RankDuringRise(int currentIndex, int targetIndex, float progress);
    // Where the list scrolls to during the rise, clamped to the list.
    static int ScrollTargetIndex(int targetIndex, int count);

    bool ContinuePressed() const { return continuePressed_; }
    bool IsAnimating() const { return animating_; }
    const std::vector<platform::Ref<LeaderboardEntryUI>>& Rows() const { return _entries; }
    LeaderboardEntryUI* PlayerRow() const { return _playerEntryUI.Get(); }

private:
    platform::Routine Rise(int currentIndex, int targetIndex, int bestScore, int previousBestScore);
    void ScrollTo(int index, float duration);
    void ShowPlayer(LeaderboardEntryUI& row, int rank, float score);
    void ClearRows();
    void Complete();

    std::optional<LeaderboardEntry> _playerEntry;
    platform::Ref<LeaderboardEntryUI> _playerEntryUI;
    std::vector<platform::Ref<LeaderboardEntryUI>> _entries;
    std::string playerPhoto_;
    platform::Ref<platform::GameObject> space_;  // the gap while it is open
    std::function<void()> onAnimationCompleted_;
    bool continuePressed_ = false;
    bool animating_ = false;
};

}  // namespace Game
