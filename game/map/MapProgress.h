#pragma once
// What the map shows of the player's progress: which modes and levels are
// open, which are completed and how far the best run got. Read from the save
// store; the map never writes progress.
#include <functional>
#include <string>
#include <vector>

#include "game/level/MapConfig.h"

namespace Game {

struct SlotProgress {
    int levelIndex = 0;           // 0-based within its mode
    float scoreFraction = 0.0f;   // best score / the level's maximum, 0..1
    bool completed = false;       // the best run reached the finish
    bool playable = false;        // reached, in an open mode
    bool played() const { return scoreFraction > 0.0f; }
};

struct ModeProgress {
    int modeIndex = 0;  // 0-based position on the map
    bool unlocked = false;
    std::vector<SlotProgress> slots;
};

// The save values the map reads, replaceable in tests.
struct SavedProgress {
    int completedModes = 0;
    std::function<int(int trackID)> completedLevels;
    std::function<int(int trackID, int levelIndex)> bestScore;

    static SavedProgress FromSave();
};

class MapProgress {
public:
    // Mode i opens once i modes are completed (the first is always open). In
    // the mode being played the completed-levels count opens the levels up to
    // the next one; a completed mode has all its levels open.
    static std::vector<ModeProgress> Compute(const std::vector<MapConfigPtr>& modes, const SavedProgress& saved);

    // best / max within 0..1; 0 for a level without a length or a bad score.
    static float ScoreFraction(int best, int maxPossibleScore);

    // The slot the map scrolls to for a completed-levels count: that slot,
    // held within the row; a count outside it is clamped with a warning.
    static int ScrollSlot(int completedLevels, int slotCount);

    // "Best: 87%" for a played level, "-" before and on a locked one.
    static std::string BestText(const SlotProgress& slot);
};

}  // namespace Game
