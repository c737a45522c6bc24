#pragma once
// A small world with a UI system and scripted pointers for the ad and review
// stand-ins, with every piece of process state they touch reset around a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "kit/advertisement/AdController.h"
#include "kit/advertisement/PauseManager.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sdk/SdkPump.h"
#include "platform/sdk/SimAds.h"
#include "platform/sdk/SimReview.h"
#include "platform/sdk/UrlOpener.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "tests/storage/TempDir.h"

namespace standin_test {

inline void ResetStandIns() {
    using namespace RuvuveroderadUra;
    Advertisement::AdController::ResetForTesting();
    Advertisement::PauseManager::ResetForTesting();
    Remote::RemoteConfig::ResetForTesting();
    platform::SimAds::ResetForTesting();
    platform::SimReviewManager::ResetForTesting();
    platform::SdkPump::ResetForTesting();
    platform::UrlOpener::ClearForTesting();
    platform::Preferences::UseInMemory();
    platform::AudioListener::pause = false;
    platform::Time::SetTimeScale(1.0f);
}

class StandInTest : public ::testing::Test {
protected:
    platform::World world;
    std::shared_ptr<platform::ScriptedPointerSource> pointer = std::make_shared<platform::ScriptedPointerSource>();
    testing_support::TempDir content;
    std::filesystem::path previousContent = platform::DataAssets::ContentRoot();

    StandInTest() {
        auto& ui = platform::UISystem::Get();
        ui.SetScreenSize(platform::Vector2(1280, 720));
        ui.SetPointerSource(pointer);
        ResetStandIns();
        UseProjectConfig(60.0f, "disable_ads");
    }
    ~StandInTest() override {
        ResetStandIns();
        platform::DataAssets::SetContentRoot(previousContent);
    }

    void UseProjectConfig(float cooldown, const std::string& disableKey) {
        std::ofstream(content / "ProjectConfig.json")
            << "{\"adCooldownAndroid\": " << cooldown << ", \"mediationAndroidManagerID\": \"test-app\", "
            << "\"disableAdsRemoteKey\": \"" << disableKey << "\"}";
        platform::DataAssets::SetContentRoot(content.Path());
    }

    // Frames of real time until the game clock reads t (the game must be running).
    void RunGameTimeTo(double t) {
        for (int guard = 0; platform::Time::GameTime() < t - 1e-9 && guard < 100000; ++guard)
            world.Tick(static_cast<float>(std::min(0.25, t - platform::Time::GameTime())));
    }
    // Frames of `seconds` real time, whatever the time scale.
    void RunRealSeconds(float seconds, float frame = 0.1f) {
        for (float done = 0; done < seconds - 1e-4f; done += frame) world.Tick(frame);
    }
    void Frame() { world.Tick(0.0f); }
    // Frames until the stand-in has no ad up (at most a minute).
    void RunOutAd() {
        RunRealSeconds(0.2f);
        for (int i = 0; i < 600 && platform::SimAds::Manager() && platform::SimAds::Manager()->Showing(); ++i)
            world.Tick(0.1f);
        ASSERT_FALSE(platform::SimAds::Manager() && platform::SimAds::Manager()->Showing()) << "the ad never closed";
        Frame();
    }

    static platform::Button* FindButton(const std::string& name) {
        auto* go = platform::GameObject::Find(name);
        return go ? go->GetComponent<platform::Button>() : nullptr;
    }
};

}  // namespace standin_test
