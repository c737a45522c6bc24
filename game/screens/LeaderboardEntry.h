#pragma once
// One row of the leaderboard table: who, how many points, which place.
#include <string>
#include <vector>

struct LeaderboardEntry {
    std::string id;                   // "0" for the player, a number as text for a rival
    std::string name;                 // shown as is
    std::vector<std::string> photos;  // picture addresses; generated rivals have none
    int score = 0;
    int rank = 0;  // 1-based place
};
