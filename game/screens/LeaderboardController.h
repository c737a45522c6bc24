#pragma once
// Makes up the local leaderboard: about a hundred rivals with nicknames from
// the content lists and scores shaped by a curve, with the player placed among
// them by score. There is no server.
#include <string>
#include <vector>

#include "game/level/Singleton.h"
#include "game/screens/LeaderboardEntry.h"
#include "platform/core/AnimationCurve.h"

namespace Game {

class LeaderboardController : public Singleton<LeaderboardController> {
public:
    // Rival score at a relative table position (0 = top, 1 = bottom), as a
    // fraction of the maximum score.
    platform::AnimationCurve fakeScoresDistribution;
    // Kept for scene data; the generator does not read it.
    std::vector<LeaderboardEntry> entries;

    // The table in order, the player (id "0") included: at most maxCount rivals
    // plus the player. The same leaderboardID always gives the same name order.
    std::vector<LeaderboardEntry> GetFakeEntries(int playerScore, int maxScore, const std::string& leaderboardID,
                                                 int maxCount);

    // The rivals' names from the list given, in the table's order.
    std::vector<LeaderboardEntry> GetFakeEntries(int playerScore, int maxScore, const std::string& leaderboardID,
                                                 int maxCount, std::vector<std::string> names) const;

    // The nickname list for the current language, one name per line.
    static std::vector<std::string> LoadNames();
    // Same order for the same seed on every platform.
    static void Shuffle(std::vector<std::string>& names, int seed);
    // Sum of the ASCII bytes; characters outside ASCII count as '?'.
    static int GetAsciiSum(const std::string& text);
};

}  // namespace Game
