// The panel of the secondary buttons on a phone: `MoreControls` opens and
// closes it, the choice outlives the level, each button does what its name says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/tools/TestDriver.h"
#include "kit/Platform.h"
#include "kit/save/SaveAdapter.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/text/Localization.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/InputHelper.h"
#include "vehicle/PlayerController.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/RespawnPointSource.h"
#include "vehicle/fx/CarLighting.h"
#include "vehicle/ui/DrivingLayout.h"
#include "vehicle/ui/MobileUI.h"

using platform::Vector2;
using platform::Vector3;
using Store = RuvuveroderadUra::SaveSystem::SaveAdapter;

namespace {

struct MoreControls : DrivingFixture, ::testing::Test {
    platform::UISystem& ui = world.AddSystem(std::make_unique<platform::UISystem>());
    Velk::PlayerController* player = nullptr;
    Velk::CarControllerInput* input = nullptr;
    Velk::CarController* car = nullptr;

    void SetUp() override {
        RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::MOBILE);
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        ui.SetScreenSize(Vector2(2400, 1080));
        auto& ground = platform::GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<platform::BoxCollider>().SetSize({200, 1, 400});
        // The detailed model: it carries the lamps.
        auto t = Velk::CarTemplates::Make("Velk86_Stock", {true, true});
        ASSERT_TRUE(t.has_value());
        auto& root = platform::Instantiate(*t, {0, 0.02f, 0}, platform::Quaternion::identity);
        car = root.GetComponent<Velk::CarController>();
        ASSERT_NE(car, nullptr);
        car->CarControl = &root.AddComponent<Game::TestDriver>();
        Rider();
    }
    void TearDown() override {
        Velk::InputHelper::SetUIQuery({});
        RuvuveroderadUra::Platform::SetForcedType(std::nullopt);
    }

    // A player, its input and the phone layout, as a level builds them.
    Velk::MobileUI& Rider() {
        auto& playerObject = platform::GameObject::Create("PlayerController");
        player = &playerObject.AddComponent<Velk::PlayerController>();
        input = &platform::GameObject::Create("Input", &playerObject.GetTransform()).AddComponent<Velk::CarControllerInput>();
        player->InitializeObjects = {input};
        player->TargetVehicle = car;
        Velk::MobileUI& mobile = Velk::DrivingLayout::BuildMobileControls(*input, *player);
        Frame();
        return mobile;
    }

    platform::Selectable* Shown(const std::string& name) {
        for (auto* s : world.FindObjectsOfType<platform::Selectable>(false))
            if (s->GetGameObject().Name() == name && s->IsActiveAndEnabled()) return s;
        return nullptr;
    }

    // A finger taps the centre of the button, as on the phone.
    bool Tap(const std::string& name) {
        platform::Selectable* s = Shown(name);
        if (!s) return false;
        const Vector2 at = s->GetComponent<platform::RectTransform>()->ScreenRect().Center();
        script.TouchDown(1, at);
        Frame();
        script.TouchUp(1, at);
        Frames(2);
        return true;
    }

    std::string SwitchCaption() {
        auto* more = Shown("MoreControls");
        auto* text = more ? more->GetComponentInChildren<platform::Text>() : nullptr;
        return text ? text->GetText() : std::string();
    }
};

const char* const kPanelButtons[] = {"NextGear", "PrevGear", "SwitchLights", "ResetCar"};

}  // namespace

TEST_F(MoreControls, TheSwitchOpensAndClosesThePanelAndTheNextLevelKeepsTheChoice) {
    // A fresh phone starts with the panel shut.
    ASSERT_NE(Shown("MoreControls"), nullptr);
    for (const char* name : kPanelButtons) EXPECT_EQ(Shown(name), nullptr) << name;
    EXPECT_EQ(SwitchCaption(), platform::Localization::Translate("controls.more.open"));

    ASSERT_TRUE(Tap("MoreControls"));
    for (const char* name : kPanelButtons) EXPECT_NE(Shown(name), nullptr) << name;
    EXPECT_EQ(SwitchCaption(), platform::Localization::Translate("controls.more.close"));
    EXPECT_TRUE(Store::GetBool(Velk::MobileUI::MoreControlsOpenKey, false));

    // The next level's layout opens as the player left it, both ways.
    platform::Object::Destroy(&player->GetGameObject());
    platform::Object::Destroy(&Velk::MobileUI::Active()->GetGameObject());
    Frame();
    Velk::MobileUI& next = Rider();
    EXPECT_TRUE(next.MoreControlsOpen());
    for (const char* name : kPanelButtons) EXPECT_NE(Shown(name), nullptr) << name;
    ASSERT_TRUE(Tap("MoreControls"));
    EXPECT_FALSE(next.MoreControlsOpen());
    for (const char* name : kPanelButtons) EXPECT_EQ(Shown(name), nullptr) << name;
    EXPECT_FALSE(Store::GetBool(Velk::MobileUI::MoreControlsOpenKey, true));
}

TEST_F(MoreControls, EachButtonDoesWhatItsNameSays) {
    Velk::MobileUI::Active()->SetMoreControlsOpen(true);
    Frame();
    // A gearbox left to the driver, so the buttons' gear stays put.
    car->Gearbox.AutomaticGearBox = false;
    const int gear = car->CurrentGear();
    ASSERT_TRUE(Tap("NextGear"));
    EXPECT_EQ(car->CurrentGear(), gear + 1);
    Frames(30);  // the change takes its time
    ASSERT_TRUE(Tap("PrevGear"));
    EXPECT_EQ(car->CurrentGear(), gear);

    auto* lights = car->GetComponent<Velk::CarLighting>();
    ASSERT_NE(lights, nullptr);
    const bool on = lights->MainLightsIsOn();
    ASSERT_TRUE(Tap("SwitchLights"));
    EXPECT_NE(lights->MainLightsIsOn(), on);

    // On its side, then flipped back: upright, a little above where it lay.
    auto& t = car->GetTransform();
    t.SetPosition({0, 1, 0});
    t.SetRotation(platform::Quaternion::Euler(0, 30, 90));
    ASSERT_TRUE(Tap("ResetCar"));
    EXPECT_GT((t.Rotation() * Vector3::up).y, 0.95f);
    EXPECT_GT(t.Position().y, 1.5f);
}

TEST_F(MoreControls, RespawnShowsOnlyWhereACarCanRespawn) {
    Velk::MobileUI::Active()->SetMoreControlsOpen(true);
    Frame();
    EXPECT_EQ(Shown("RestoreCar"), nullptr);
    auto& points = platform::GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
    Frame();
    ASSERT_NE(Shown("RestoreCar"), nullptr);

    // Driven away and put back where it started.
    car->GetTransform().SetPosition({30, 0.5f, 60});
    ASSERT_TRUE(Tap("RestoreCar"));
    Frames(120);
    EXPECT_LT((car->GetTransform().Position() - Vector3{0, 0, 0}).Magnitude(), 3.0f);

    platform::Object::Destroy(&points.GetGameObject());
    Frames(2);
    EXPECT_EQ(Shown("RestoreCar"), nullptr);
}

// Every caption of the phone's buttons stays inside its button, in each language the game has.
TEST_F(MoreControls, EveryCaptionFitsItsButtonInEachLanguage) {
    ASSERT_TRUE(platform::Localization::LoadFolder(CRUMPLE_CONTENT_DIR "/lang"));
    const std::string before = platform::Localization::CurrentLanguage();
    for (const std::string& language : platform::Localization::Languages()) {
        ASSERT_TRUE(platform::Localization::SetLanguage(language));
        platform::Object::Destroy(&player->GetGameObject());
        platform::Object::Destroy(&Velk::MobileUI::Active()->GetGameObject());
        Frame();
        Velk::MobileUI& mobile = Rider();
        mobile.SetMoreControlsOpen(true);
        Frame();
        int captions = 0;
        for (platform::Text* t : world.FindObjectsOfType<platform::Text>(false)) {
            if (t->GetText().empty()) continue;
            const platform::Text::Layout layout = t->Compute();
            EXPECT_TRUE(layout.fits) << language << ": '" << t->GetText() << "'";
            EXPECT_EQ(layout.lineCount, layout.totalLines) << language << ": '" << t->GetText() << "'";
            EXPECT_LE(layout.width, t->GetRectTransform().GetRect().width + 0.5f) << language << ": '" << t->GetText() << "'";
            ++captions;
        }
        EXPECT_GE(captions, 10) << language;
    }
    platform::Localization::SetLanguage(before);
}
