#include "game/map/MapProgress.h"

#include <algorithm>
#include <cmath>

#include "progress/SaveController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/text/Localization.h"

namespace Game {

SavedProgress SavedProgress::FromSave() {
    SavedProgress s;
    s.completedModes = SaveController::GetCompletedModes();
    s.completedLevels = [](int trackID) { return SaveController::GetCompletedLevels(trackID); };
    s.bestScore = [](int trackID, int level) { return SaveController::GetBestScore(trackID, level); };
    return s;
}

float MapProgress::ScoreFraction(int best, int maxPossibleScore) {
    if (maxPossibleScore <= 0 || best <= 0) return 0.0f;
    return std::clamp(static_cast<float>(best) / static_cast<float>(maxPossibleScore), 0.0f, 1.0f);
}

std::vector<ModeProgress> MapProgress::Compute(const std::vector<MapConfigPtr>& modes, const SavedProgress& saved) {
    std::vector<ModeProgress> out;
    const int completedModes = std::max(0, saved.completedModes);
    for (std::size_t m = 0; m < modes.size(); ++m) {
        if (!modes[m]) continue;
        const MapConfig& mode = *modes[m];
        ModeProgress row;
        row.modeIndex = static_cast<int>(m);
        row.unlocked = mode.enabled && row.modeIndex <= completedModes;
        const int levels = static_cast<int>(mode.levels.size());
        // A mode behind the player is open throughout; the saved count (one
        // for all modes) belongs to the mode being played.
        int reachedUpTo = -1;
        if (row.unlocked) {
            const int count = saved.completedLevels ? saved.completedLevels(mode.trackID) : 0;
            reachedUpTo = row.modeIndex < completedModes ? levels : std::max(0, count);
        }
        for (int l = 0; l < levels; ++l) {
            SlotProgress slot;
            slot.levelIndex = l;
            const int best = saved.bestScore ? saved.bestScore(mode.trackID, l) : 0;
            slot.scoreFraction = ScoreFraction(best, mode.levels[static_cast<std::size_t>(l)].maxPossibleScore);
            slot.completed = slot.scoreFraction >= 1.0f;
            slot.playable = row.unlocked && (slot.completed || l <= reachedUpTo);
            row.slots.push_back(slot);
        }
        out.push_back(std::move(row));
    }
    return out;
}

int MapProgress::ScrollSlot(int completedLevels, int slotCount) {
    if (slotCount <= 0) return 0;
    const int slot = std::clamp(completedLevels, 0, slotCount - 1);
    // A count past the row is normal once a mode is done; below zero it is not.
    if (completedLevels < 0 || completedLevels > slotCount)
        platform::Log::WarningFormat("Map position {0} is outside the {1} levels of the row; showing level {2}",
                                     completedLevels, slotCount, slot + 1);
    return slot;
}

std::string MapProgress::BestText(const SlotProgress& slot) {
    // Modes share the saved scores by level number: a locked slot shows none.
    if (!slot.played() || !slot.playable) return "-";
    return platform::Format("{0}: {1}%", platform::Localization::Translate("Best"),
                            static_cast<int>(std::floor(slot.scoreFraction * 100.0f + 0.5f)));
}

}  // namespace Game
