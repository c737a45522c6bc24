#include "kit/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "kit/Analytics.h"
#include "kit/Platform.h"
#include "kit/advertisement/AdController.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/sdk/SdkPump.h"
#include "platform/sdk/SimAds.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using namespace RuvuveroderadUra;

TEST(Startup, HooksRunAnalyticsBeforeTheFirstSceneAndRemoteConfigAfterIt) {
    testing_support::TempDir dir;
    Remote::RemoteConfig::ResetForTesting();
    InitializeServices({dir.Path(), {}, true});
    EXPECT_EQ(platform::Preferences::Shared().FilePath(), dir / platform::Preferences::kFileName);
    EXPECT_EQ(Platform::Get(), Platform::PlatformType::MOBILE);

    std::map<StartupPhase, std::vector<std::function<void()>>> hooks;
    std::vector<std::string> names;
    RegisterStartupHooks([&](StartupPhase phase, std::string name, std::function<void()> fn) {
        names.push_back(std::move(name));
        hooks[phase].push_back(std::move(fn));
    });
    EXPECT_EQ(names, (std::vector<std::string>{"SkipSplash.BeforeSplashScreen", "AnalyticsActivator.Activate",
                                               "RemoteConfig.Init", "AdController.Init"}));
    EXPECT_EQ(hooks[StartupPhase::BeforeSplash].size(), 1u);
    ASSERT_EQ(hooks[StartupPhase::BeforeFirstScene].size(), 1u);
    ASSERT_EQ(hooks[StartupPhase::AfterFirstScene].size(), 2u);

    hooks[StartupPhase::BeforeFirstScene][0]();
    EXPECT_TRUE(platform::SimAnalytics::Instance().IsActive());
    EXPECT_FALSE(Remote::RemoteConfig::IsLoaded());
    hooks[StartupPhase::AfterFirstScene][0]();
    EXPECT_TRUE(Remote::RemoteConfig::IsLoaded());
    EXPECT_FALSE(Advertisement::AdController::IsInitialized());
    hooks[StartupPhase::AfterFirstScene][1]();
    EXPECT_TRUE(Advertisement::AdController::IsInitialized());

    Analytics::ReportEvent("started");
    ShutdownServices();
    EXPECT_TRUE(std::filesystem::exists(dir / platform::SimAnalytics::kLogFileName));
    EXPECT_EQ(platform::Preferences(dir / platform::Preferences::kFileName).GetInt("IsFirstLaunch", 1), 0);

    Platform::SetForcedType(std::nullopt);
    Remote::RemoteConfig::ResetForTesting();
    Advertisement::AdController::ResetForTesting();
    platform::SimAds::ResetForTesting();
    platform::SdkPump::ResetForTesting();
    platform::SimAnalytics::Install(nullptr);
    platform::Preferences::UseInMemory();
}

TEST(Startup, EmptyDataDirMeansTheUserDataFolder) {
    testing_support::TempDir dir;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv; afterwards previous
    // serves just to tell an unset variable from an empty one.
    std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    InitializeServices({});
    // EXPECT lets the test carry on after a mismatch, so the environment is still restored.
    EXPECT_EQ(platform::Preferences::Shared().FilePath(), dir / "crumple" / platform::Preferences::kFileName);
    if (previous) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    platform::SimAnalytics::Install(nullptr);
    platform::Preferences::UseInMemory();
}
