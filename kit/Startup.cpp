#include "kit/Startup.h"

#include "kit/Analytics.h"
#include "kit/Platform.h"
#include "kit/advertisement/AdController.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/sdk/SimAds.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/sdk/SimReview.h"
#include "platform/sdk/SimStore.h"
#include "kit/SkipSplash.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace RuvuveroderadUra {

void InitializeServices(const StartupOptions& options) {
    if (!options.contentDir.empty()) platform::DataAssets::SetContentRoot(options.contentDir);
    const auto dataDir = options.dataDir.empty() ? platform::UserDataFolder() : options.dataDir;
    platform::Preferences::Open(dataDir);
    platform::SimAnalytics::Install(std::make_unique<platform::SimAnalytics>(dataDir));
    if (options.mobile) Platform::SetForcedType(Platform::PlatformType::MOBILE);
    if (auto ads = platform::ParseAdBehaviour(options.ads)) {
        platform::SimAds::SetBehaviour(*ads);
    } else {
        platform::Log::Error("Unknown stand-in ad behaviour \"" + options.ads + "\"; ads will show");
        platform::SimAds::SetBehaviour(platform::AdBehaviour::Show);
    }
    platform::SimReviewManager::SetUnattended(options.unattended);
    if (auto store = platform::ParseStoreBehaviour(options.store)) {
        platform::SimStore::SetBehaviour(*store);
    } else {
        platform::Log::Error("Unknown stand-in store behaviour \"" + options.store + "\"; purchases will succeed");
        platform::SimStore::SetBehaviour(platform::StoreBehaviour::Succeed);
    }
    platform::SimStore::SetAccountFolder(options.storeDir.empty() ? dataDir / "store" : options.storeDir);
}

void RegisterStartupHooks(const StartupRegistrar& registrar) {
    if (!registrar) return;
    registrar(StartupPhase::BeforeSplash, "SkipSplash.BeforeSplashScreen", [] { SkipSplash::BeforeSplashScreen(); });
    registrar(StartupPhase::BeforeFirstScene, "AnalyticsActivator.Activate", [] { AnalyticsActivator::Activate(); });
    registrar(StartupPhase::AfterFirstScene, "RemoteConfig.Init", [] { Remote::RemoteConfig::Init(); });
    registrar(StartupPhase::AfterFirstScene, "AdController.Init", [] { Advertisement::AdController::Init(); });
}

// Writes out pending preferences, among them the first-launch mark that activation sets.
void ShutdownServices() { platform::Preferences::Shared().Save(); }

}  // namespace RuvuveroderadUra
