#pragma once
// A scene that plays the leaderboard with its own numbers, to look at the
// table and its rise without driving a level first.
#include "game/screens/LeaderboardUI.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class World;
}

namespace Game {

class TestRunnerForLeaderboard : public platform::Behaviour {
public:
    platform::Ref<LeaderboardUI> finishUILeaderboard;
    int maxScore = 10000;
    int score = 1000;
    int previousScore = 0;
    // Loaded once the rise is over.
    int nextSceneBuildIndex = 1;

    void Start() override;
};

// The demonstration scene "LeaderboardDemo".
void RegisterLeaderboardDemo(platform::World& world);

}  // namespace Game
