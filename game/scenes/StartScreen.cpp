#include "game/scenes/StartScreen.h"

#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/screens/UIKit.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"
#include "vehicle/Settings.h"

namespace Game {

using namespace platform;

namespace {

constexpr const char* kStartScreenScene = "StartScreen";

void CarRow(RectTransform& root) {
    Text& heading = UIKit::Label(root, "Cars heading", "start.cars", 30, TextAnchor::MiddleLeft);
    UIKit::Place(heading.GetRectTransform(), {0, 1}, {40, -90}, {400, 40});
    float x = 40;
    for (const auto& name : Velk::B::GameSettings().AvailableVehicles) {
        if (!SaveController::IsCarUnlocked(name)) continue;
        const bool current = SaveController::CurrentCarName() == name;
        Button& b = UIKit::Button(root, "Car " + name, "", current ? Color(0.2f, 0.66f, 0.34f) : Color(0.3f, 0.33f, 0.42f));
        UIKit::Place(UIKit::Rect(b), {0, 1}, {x, -136}, {190, 56});
        if (auto* caption = b.GetComponentInChildren<Text>()) caption->SetText(Localization::Translate(name));
        b.onClick.Subscribe(b, [name] {
            SaveController::SetCurrentCarName(name);
            SceneManager::LoadScene(kStartScreenScene);
        });
        x += 200;
    }
}

void ModeRows(RectTransform& root) {
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    float y = -220;
    // `m` also counts disabled modes, because StartLevel indexes the same full list. With the
    // second mode disabled, the third still gets buttons named "Level 3-1" and so on, while `y`
    // moves only for rows drawn.
    for (std::size_t m = 0; m < modes.size(); ++m) {
        const MapConfig& mode = *modes[m];
        if (!mode.enabled) continue;
        const bool open = StartScreen::IsModeUnlocked(mode.trackID);
        Text& title = UIKit::Label(root, "Mode", "", 30, TextAnchor::MiddleLeft,
                                   open ? mode.backgroundColor : Color(0.5f, 0.5f, 0.55f));
        title.SetText(Localization::Translate(mode.modeName) + (open ? "" : "  " + Localization::Translate("start.locked")));
        UIKit::Place(title.GetRectTransform(), {0, 1}, {40, y}, {700, 40});
        float x = 40;
        for (std::size_t l = 0; l < mode.levels.size(); ++l) {
            // Modes are counted from 0 and levels from 1, as StartLevel expects; the plain ints
            // are copied into the click handler.
            const int modeId = static_cast<int>(m), number = static_cast<int>(l) + 1;
            Button& b = UIKit::Button(root, Format("Level {0}-{1}", m + 1, number), "",
                                      open ? Color(0.25f, 0.4f, 0.7f) : Color(0.25f, 0.25f, 0.3f));
            UIKit::Place(UIKit::Rect(b), {0, 1}, {x, y - 46}, {140, 60});
            if (auto* caption = b.GetComponentInChildren<Text>())
                caption->SetText(Format("{0}\n{1}", number, mode.levels[l].maxPossibleScore) + " m");
            // A locked level is greyed out and gets no handler either, so StartLevel itself makes
            // no unlock check.
            b.SetInteractable(open);
            if (open) b.onClick.Subscribe(b, [modeId, number] { StartScreen::StartLevel(modeId, number); });
            x += 150;
        }
        y -= 130;
    }
}

}  // namespace

// With no modes completed only track IDs up to 0 are open; completing two opens IDs up to 2. This
// goes by trackID, not by the mode's place in the list.
bool StartScreen::IsModeUnlocked(int trackID) { return trackID <= SaveController::GetCompletedModes(); }

bool StartScreen::StartLevel(int modeId, int levelNumber) {
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    // The mode index is tested first, so the list is not indexed with a bad value when the level
    // number is compared.
    if (modeId < 0 || modeId >= static_cast<int>(modes.size()) || levelNumber < 1 ||
        levelNumber > static_cast<int>(modes[static_cast<std::size_t>(modeId)]->levels.size())) {
        Log::ErrorFormat("No level {0} in mode {1}", levelNumber, modeId + 1);
        return false;
    }
    const MapConfigPtr& mode = modes[static_cast<std::size_t>(modeId)];
    // The mode and the running level are set before the load, so the scene being built can already
    // find them.
    MapConfigInstance::Hold(mode);
    SaveController::SetCurrentlyRunningLevel({levelNumber, modeId});
    return SceneManager::LoadScene(mode->levels[static_cast<std::size_t>(levelNumber - 1)].scene);
}

void StartScreen::Build() {
    RectTransform& root = UIKit::Canvas("Start canvas", 0);
    root.GetGameObject().AddComponent<StartScreen>();
    Text& title = UIKit::Label(root, "Title", "start.title", 48, TextAnchor::MiddleLeft);
    UIKit::Place(title.GetRectTransform(), {0, 1}, {40, -20}, {900, 60});
    Text& money = UIKit::Label(root, "Money", "start.money", 30, TextAnchor::MiddleRight, Color(1, 0.85f, 0.2f));
    money.GetComponent<UIKit::LocalizedText>()->Set("start.money", platform::Localization::Number(SaveController::Money()));
    UIKit::Place(money.GetRectTransform(), {1, 1}, {-40, -24}, {400, 50});
    CarRow(root);
    ModeRows(root);
}

// Each call makes another object that survives scene loads, so one call serves the whole run.
void StartScreenKey::Install() {
    auto& go = GameObject::Create("StartScreenKey");
    go.AddComponent<StartScreenKey>();
    Object::DontDestroyOnLoad(&go);
}

void StartScreenKey::Update() {
    // The name check keeps F4 from reloading the start screen while it is already showing.
    if (Input::GetKeyDown(KeyCode::F4) && SceneManager::GetActiveScene().Name() != kStartScreenScene)
        SceneManager::LoadScene(kStartScreenScene);
}

}  // namespace Game
