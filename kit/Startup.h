#pragma once
// How the app starts the kit's services. The app owns the start-up phases and
// the command line; the kit only says what runs when.
#include <filesystem>
#include <functional>
#include <string>

namespace RuvuveroderadUra {

enum class StartupPhase { BeforeSplash, BeforeFirstScene, AfterFirstScene };

// Receives each hook with the phase it belongs to and a name for the log.
using StartupRegistrar = std::function<void(StartupPhase, std::string, std::function<void()>)>;

struct StartupOptions {
    std::filesystem::path dataDir;     // --data-dir; empty: the user data folder
    std::filesystem::path contentDir;  // empty: the built-in default
    bool mobile = false;               // --mobile: report a phone
    std::string ads = "show";          // --ads: what the stand-in ads do: show, fail, close-early
    bool unattended = false;           // nobody at the screen (headless): stand-in dialogs answer themselves
    std::string store = "succeed";     // --store: what the stand-in store's Confirm does
    std::filesystem::path storeDir{};  // --store-dir: the stand-in store's account; empty: dataDir/store
};

// Opens the save store and the analytics stand-in in dataDir and applies the
// options. Call once, before the first phase runs.
void InitializeServices(const StartupOptions& options);
// Registers the kit's hooks: the splash skip first, analytics before the
// first scene, the remote configuration and then the ads right after it.
void RegisterStartupHooks(const StartupRegistrar& registrar);
// Flushes the save store; call when the application quits.
void ShutdownServices();

}  // namespace RuvuveroderadUra
