#include "GameSetup.h"

#include "BootScene.h"
#include "EngineSetup.h"
#include "Services.h"
#include "ShowcaseScene.h"
#include "UIShowcaseScene.h"
#include "game/garage/GarageScene.h"
#include "game/map/MapScene.h"
#include "game/play/CoinLedger.h"
#include "game/shop/CoinShop.h"
#include "game/play/ScriptedPlayer.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/CrashTestScene.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/TestTrackScene.h"
#include "game/screens/BackKey.h"
#include "game/screens/TestRunnerForLeaderboard.h"
#include "game/track/ContainerJumpFail.h"
#include "kit/GameReadyHolder.h"
#include "kit/LanguageSwitch.h"
#include "game/tools/CarTest.h"
#include "game/tools/CrashTest.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/StartupHooks.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/fx/EffectsScene.h"
#include "vehicle/fx/EngineTrace.h"
#include "vehicle/models/CarGalleryScene.h"

namespace crumple {

platform::GameSetup MakeGameSetup() {
    platform::GameSetup setup;
    setup.beforeStart = StartServices;
    setup.onQuit = StopServices;
    setup.addSystems = [](platform::World& world, const platform::CommandLineOptions& options) {
        AddEngineSystems(world, options);
        // Beside a recording, the listener's car's revs and gears, to set against the sound.
        if (auto* audio = platform::AudioSystem::Current(); audio && audio->IsRecording())
            if (!Velk::EngineTrace::Start(*audio, Velk::EngineTrace::PathFor(options.recordAudio)))
                platform::Application::Quit(1);
    };
    setup.registerScenes = [](platform::World& world) {
        // The first scene is the default one: the loading screen opens the first level or the start screen.
        Game::FlowScenes::RegisterLoading(world);
        Game::CoinShop::Install();
        Game::TestTrack::Register(world);
        RegisterBootScene(world);
        RegisterShowcaseScene(world);
        RegisterUIShowcaseScene(world);
        Velk::RegisterCarGalleryScene(world);
        Velk::RegisterEffectsScene(world);
        Game::FlowScenes::RegisterOthers(world);
        Game::GarageScene::Register(world);
        Game::LevelScene::RegisterAll(world);
        Game::CrashTestScene::Register(world);
        Game::RegisterLeaderboardDemo(world);
        Game::MapController::Register(world);
        // A level with a container jump records a player who fell short of it.
        world.sceneLoaded.Subscribe([](platform::Scene scene, platform::LoadSceneMode mode) {
            if (mode != platform::LoadSceneMode::Single) return;
            const std::string name = scene.Name();
            Game::ContainerJumpFail::Build(name);
            // The game is ready once the player can use it: in the garage, or in the first level of a first launch.
            if (name == Game::GarageScene::Name || name.starts_with("Level_"))
                platform::GameObject::Create("Game ready").AddComponent<RuvuveroderadUra::GameReadyActivator>();
        });
    };
    setup.requiredContent = {"ProjectConfig.json", "Settings.json", "modes.json"};
    // Escape and Back go back a screen or pause a level; quitting asks first.
    setup.escapeQuits = false;
    platform::StartupHooks::Register(platform::StartupPhase::AfterSceneLoad, "Back key", [] { Game::BackKey::Install(); });
    platform::StartupHooks::Register(platform::StartupPhase::AfterSceneLoad, "Game ready holder",
                                     [] { RuvuveroderadUra::GameReadyHolder::Install(); });
    // The device's language, until the player picks one.
    platform::StartupHooks::Register(platform::StartupPhase::AfterSceneLoad, "Language switch",
                                     [] { RuvuveroderadUra::LanguageSwitch::Install(); });
    setup.checkOptions = Game::ScriptedPlayer::CheckOptions;
    setup.rendersHeadless = Game::ScriptedPlayer::RendersHeadless;
    setup.customRun = [](platform::World& world, const platform::CommandLineOptions& options) {
        if (!options.play.empty()) {
            Game::CoinLedger::Start();  // the report's coins_spent
            return Game::ScriptedPlayer::Run(world, options);
        }
        if (!options.carTest.empty()) return Game::CarTest::Main(options);
        if (!options.crashTest.empty()) return Game::CrashTest::Main(options);
        if (int levels = Game::RunLevels(world, options); levels != -1) return levels;
        return Game::RunAutopilot(world, options);
    };
    return setup;
}

}  // namespace crumple
