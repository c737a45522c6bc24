#include "kit/Startup.h"

#include "kit/Analytics.h"
#include "kit/Platform.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"

namespace RuvuveroderadUra {

void InitializeServices(const StartupOptions& options) {
    if (!options.contentDir.empty()) platform::DataAssets::SetContentRoot(options.contentDir);
    platform::Preferences::Open(options.dataDir);
    platform::SimAnalytics::Install(std::make_unique<platform::SimAnalytics>(options.dataDir));
    if (options.mobile) Platform::SetForcedType(Platform::PlatformType::MOBILE);
}

void RegisterStartupHooks(const StartupRegistrar& registrar) {
    if (!registrar) return;
    registrar(StartupPhase::BeforeFirstScene, [] { AnalyticsActivator::Activate(); });
    registrar(StartupPhase::AfterFirstScene, [] { Remote::RemoteConfig::Init(); });
}

void ShutdownServices() { platform::Preferences::Shared().Save(); }

}  // namespace RuvuveroderadUra
