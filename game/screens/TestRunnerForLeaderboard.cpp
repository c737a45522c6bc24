#include "game/screens/TestRunnerForLeaderboard.h"

#include "game/screens/UIKit.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"

namespace Game {

using namespace platform;

void TestRunnerForLeaderboard::Start() {
    LeaderboardUI* ui = finishUILeaderboard.Get();
    LeaderboardController* maker = ui ? ui->controller.Get() : nullptr;
    if (!maker) maker = LeaderboardController::Instance();
    if (!ui || !maker) {
        Log::Error("[TestRunnerForLeaderboard] needs a leaderboard view and its controller");
        return;
    }
    std::vector<LeaderboardEntry> entries = maker->GetFakeEntries(previousScore, maxScore, "main", 100);
    const int next = nextSceneBuildIndex;
    ui->Set(std::move(entries), "0", score, previousScore, [next] { SceneManager::LoadScene(next); });
}

void RegisterLeaderboardDemo(World& world) {
    world.RegisterScene({"LeaderboardDemo", nullptr, [](Scene, const std::shared_ptr<void>&) {
                             RectTransform& canvas = UIKit::Canvas("LeaderboardCanvas", 0);
                             RectTransform& back = CreateUIObject("Background", &canvas);
                             back.StretchToParent();
                             back.GetGameObject().AddComponent<Image>().SetColor(Color(0.3f, 0.42f, 0.55f));
                             LeaderboardUI& ui = LeaderboardUI::Build(canvas);
                             GameObject& runner = GameObject::Create("TestRunnerForLeaderboard");
                             runner.AddComponent<TestRunnerForLeaderboard>().finishUILeaderboard = ui;
                         }});
}

}  // namespace Game
