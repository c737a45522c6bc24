// The crumple executable: plays the game in a window, or headless.
#include "BootScene.h"
#include "EngineSetup.h"
#include "ShowcaseScene.h"
#include "Services.h"
#include "UIShowcaseScene.h"
#include "game/tools/CarTest.h"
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
        crumple::RegisterBootScene(world);
        crumple::RegisterShowcaseScene(world);
        crumple::RegisterUIShowcaseScene(world);
        Velk::RegisterCarGalleryScene(world);
    };
    setup.customRun = [](platform::World&, const platform::CommandLineOptions& options) {
        return options.carTest.empty() ? -1 : Game::CarTest::Main(options);
    };
    return platform::Application::Run(argc, argv, setup);
}
