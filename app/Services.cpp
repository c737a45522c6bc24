#include "Services.h"

#include <cstdio>

#include "kit/Startup.h"
#include "kit/save/SaveAdapter.h"
#include "platform/app/Application.h"
#include "platform/app/StartupHooks.h"

namespace crumple {

namespace {
platform::StartupPhase ToAppPhase(RuvuveroderadUra::StartupPhase p) {
    using K = RuvuveroderadUra::StartupPhase;
    switch (p) {
        case K::BeforeSplash: return platform::StartupPhase::BeforeSplashScreen;
        case K::BeforeFirstScene: return platform::StartupPhase::BeforeSceneLoad;
        case K::AfterFirstScene: return platform::StartupPhase::AfterSceneLoad;
    }
    // A value that matches no case counts as after the first scene.
    return platform::StartupPhase::AfterSceneLoad;
}
}  // namespace

void StartServices(const platform::CommandLineOptions& options) {
    RuvuveroderadUra::StartupOptions kit;
    kit.dataDir = platform::Application::DataPath();
    kit.contentDir = platform::Application::ContentPath();
    kit.mobile = options.mobile;
    kit.ads = options.ads;
    kit.unattended = options.headless;
    kit.store = options.store;
    kit.storeDir = options.storeDir;
    RuvuveroderadUra::InitializeServices(kit);
    RuvuveroderadUra::RegisterStartupHooks(
        [](RuvuveroderadUra::StartupPhase phase, std::string name, std::function<void()> fn) {
            platform::StartupHooks::Register(ToAppPhase(phase), std::move(name), std::move(fn));
        });
}

void StopServices() {
    RuvuveroderadUra::ShutdownServices();
    // A run whose progress never reached the disk did not go well, whatever it played.
    if (RuvuveroderadUra::SaveSystem::SaveAdapter::SaveFailed()) {
        std::fprintf(stderr, "crumple: progress could not be saved in %s (see the log)\n",
                     platform::Application::DataPath().string().c_str());
        platform::Application::Quit(1);
    }
}

}  // namespace crumple
