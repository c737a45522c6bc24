// The crumple executable: plays the game in a window, or headless.
#include "BootScene.h"
#include "EngineSetup.h"
#include "ShowcaseScene.h"
#include "Services.h"
#include "UIShowcaseScene.h"
#include "game/play/ScriptedPlayer.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/CrashTestScene.h"
#include "game/scenes/TestTrackScene.h"
#include "game/screens/TestRunnerForLeaderboard.h"
#include "game/tools/CarTest.h"
#include "game/tools/CrashTest.h"
#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"
#include "platform/scene/World.h"
#include "vehicle/models/CarGalleryScene.h"

int main(int argc, char** argv) {
    platform::GameSetup setup;
    setup.beforeStart = crumple::StartServices;
    setup.onQuit = crumple::StopServices;
    setup.addSystems = crumple::AddEngineSystems;
    setup.registerScenes = [](platform::World& world) {
        // The first scene is the default one: the loading screen opens the first level or the start screen.
        Game::FlowScenes::RegisterLoading(world);
        Game::TestTrack::Register(world);
        crumple::RegisterBootScene(world);
        crumple::RegisterShowcaseScene(world);
        crumple::RegisterUIShowcaseScene(world);
        Velk::RegisterCarGalleryScene(world);
        Game::FlowScenes::RegisterOthers(world);
        Game::LevelScene::RegisterAll(world);
        Game::CrashTestScene::Register(world);
        Game::RegisterLeaderboardDemo(world);
    };
    setup.checkOptions = Game::ScriptedPlayer::CheckOptions;
    setup.rendersHeadless = Game::ScriptedPlayer::RendersHeadless;
    setup.customRun = [](platform::World& world, const platform::CommandLineOptions& options) {
        if (!options.play.empty()) return Game::ScriptedPlayer::Run(world, options);
        if (!options.carTest.empty()) return Game::CarTest::Main(options);
        if (!options.crashTest.empty()) return Game::CrashTest::Main(options);
        if (int levels = Game::RunLevels(world, options); levels != -1) return levels;
        return Game::RunAutopilot(world, options);
    };
    return platform::Application::Run(argc, argv, setup);
}
