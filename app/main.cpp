// The crumple executable: plays the game in a window, or headless.
#include "BootScene.h"
#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"
#include "platform/scene/World.h"

int main(int argc, char** argv) {
    platform::GameSetup setup;
    setup.registerScenes = [](platform::World& world) { crumple::RegisterBootScene(world); };
    return platform::Application::Run(argc, argv, setup);
}
