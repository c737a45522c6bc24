#pragma once
// How the app starts the kit's services. The app owns the start-up phases and
// the command line; the kit only says what runs when.
#include <filesystem>
#include <functional>

namespace RuvuveroderadUra {

enum class StartupPhase { BeforeSplash, BeforeFirstScene, AfterFirstScene };

using StartupRegistrar = std::function<void(StartupPhase, std::function<void()>)>;

struct StartupOptions {
    std::filesystem::path dataDir;     // user data folder (--data-dir)
    std::filesystem::path contentDir;  // empty: the built-in default
    bool mobile = false;               // --mobile: report a phone
};

// Opens the save store and the analytics stand-in in dataDir and applies the
// options. Call once, before the first phase runs.
void InitializeServices(const StartupOptions& options);
// Registers the kit's hooks: analytics before the first scene, the remote
// configuration right after it.
void RegisterStartupHooks(const StartupRegistrar& registrar);
// Flushes the save store; call when the application quits.
void ShutdownServices();

}  // namespace RuvuveroderadUra
