#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/GameReadyHolder.h"
#include "kit/LanguageSwitch.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sdk/SystemLocale.h"
#include "platform/storage/Preferences.h"
#include "platform/text/Localization.h"

namespace {

using RuvuveroderadUra::GameReadyActivator;
using RuvuveroderadUra::GameReadyHolder;
using RuvuveroderadUra::LanguageSwitch;
using platform::Localization;

TEST(LanguageSwitchTest, TheFirstPreferredLanguageWithATableWinsAndEnglishIsTheRest) {
    struct Case {
        std::vector<std::string> preferred;
        const char* shown;
    };
    const std::vector<std::string> tables{"en", "ru"};
    const Case cases[] = {
        {{"ru"}, "ru"},
        {{"de", "ru", "en"}, "ru"},
        {{"en", "ru"}, "en"},
        {{"de", "fr"}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageSwitch::Detect(c.preferred, tables), c.shown) << c.shown;
}

class LanguageSwitchScene : public testing::Test {
protected:
    void SetUp() override {
        platform::Time::Reset();
        Localization::Reset();
        Localization::LoadTable(R"({"code":"en","name":"English","strings":{"hi":"Hello"}})");
        Localization::LoadTable(R"({"code":"ru","name":"Russian","strings":{"hi":"Привет"}})");
        Localization::SetLanguage("en");
        platform::Preferences::UseInMemory();
    }
    void TearDown() override {
        platform::SystemLocale::SetOverride(std::nullopt);
        Localization::Reset();
        platform::Preferences::UseInMemory();
    }
    void Tick(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) world_.Tick(0.1f);
    }
    platform::World world_;
};

TEST_F(LanguageSwitchScene, TheGameFollowsTheSystemUntilThePlayerPicksALanguage) {
    platform::SystemLocale::SetOverride(std::vector<std::string>{"ru", "en"});
    LanguageSwitch& s = LanguageSwitch::Install();
    EXPECT_EQ(Localization::CurrentLanguage(), "ru") << "at once, before the first frame";
    platform::SystemLocale::SetOverride(std::vector<std::string>{"en"});
    Tick(1.5f);
    EXPECT_EQ(Localization::CurrentLanguage(), "en") << "the system changed its language";
    Localization::SetLanguage("ru");  // the player's pick in the settings
    Tick(3.0f);
    s.OnApplicationFocus(true);
    EXPECT_EQ(Localization::CurrentLanguage(), "ru");
    EXPECT_TRUE(s.PlayerChose());
}

// The pick is saved as it is made (a player may quit at once) and wins over the system
// at the next start; a saved language the game no longer has a table for does not.
TEST_F(LanguageSwitchScene, ThePlayersPickIsKeptForTheNextRun) {
    platform::SystemLocale::SetOverride(std::vector<std::string>{"en"});
    LanguageSwitch::Install();
    EXPECT_EQ(platform::Preferences::Shared().GetString(LanguageSwitch::kChosenLanguageKey), "")
        << "following the system is no pick";
    Localization::SetLanguage("ru");  // the player's pick in the settings
    EXPECT_EQ(platform::Preferences::Shared().GetString(LanguageSwitch::kChosenLanguageKey), "ru");

    struct Case {
        const char* kept;
        const char* shown;
        bool chosen;
    };
    for (const Case c : {Case{"ru", "ru", true}, Case{"xx", "en", false}}) {
        SCOPED_TRACE(c.kept);
        platform::World next;  // the next run
        Localization::SetLanguage("en");
        platform::Preferences::Shared().SetString(LanguageSwitch::kChosenLanguageKey, c.kept);
        LanguageSwitch& s = LanguageSwitch::Install();
        for (int i = 0; i < 20; ++i) next.Tick(0.1f);
        EXPECT_EQ(Localization::CurrentLanguage(), c.shown);
        EXPECT_EQ(s.PlayerChose(), c.chosen);
    }
}

TEST_F(LanguageSwitchScene, EveryCharacterOfTheTranslationsIsListedOnce) {
    const std::string all = LanguageSwitch::GetAllSymbolsFromLanguage();
    for (const char* c : {"H", "e", "l", "o", "П", "р", "и", "в", "т"}) EXPECT_NE(all.find(c), std::string::npos) << c;
    EXPECT_EQ(all.find("l"), all.rfind("l"));
}

TEST(GameReadyTest, TheHolderOutlivesScenesUntilReleasedOnceThenGoes) {
    platform::Time::Reset();
    platform::World world;
    world.RegisterScene({"Loading", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {}});
    world.RegisterScene({"Garage", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {
                             platform::GameObject::Create("Game ready").AddComponent<GameReadyActivator>();
                         }});
    world.LoadSceneNow("Loading");
    GameReadyHolder& holder = GameReadyHolder::Install();
    int released = 0;
    const auto sub = GameReadyHolder::onReady.Subscribe([&released] { ++released; });
    world.Tick(1.0f / 60);
    EXPECT_FALSE(GameReadyHolder::IsReady());
    world.LoadSceneNow("Garage");
    world.Tick(1.0f / 60);
    world.Tick(1.0f / 60);
    ASSERT_NE(platform::FindObjectOfType<GameReadyHolder>(), nullptr) << "kept through the scene load";
    EXPECT_TRUE(holder.called);
    EXPECT_TRUE(GameReadyHolder::IsReady());
    EXPECT_EQ(released, 1);
    holder.Call();
    EXPECT_EQ(released, 1) << "later calls do nothing";
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
    EXPECT_NE(platform::FindObjectOfType<GameReadyHolder>(), nullptr) << "half a second on";
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60);
    EXPECT_EQ(platform::FindObjectOfType<GameReadyHolder>(), nullptr) << "gone a second after the release";
    GameReadyHolder::onReady.Unsubscribe(sub);
}

}  // namespace
