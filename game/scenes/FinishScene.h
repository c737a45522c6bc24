#pragma once
// The finish scene's objects: the win and lose screens, the coin counter the
// rewards fly into, the leaderboard, the review prompt and the loading cover.
namespace Game {

struct FinishScene {
    static void Build(const char* garageScene);
};

}  // namespace Game
