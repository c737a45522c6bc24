#include "game/screens/SettingsPanel.h"

#include <algorithm>

#include "progress/SaveController.h"
#include "game/screens/BackKey.h"
#include "game/screens/UIKit.h"
#include "game/screens/Widgets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"

namespace Game {

using namespace platform;

namespace {

const Color kPanel{0.1f, 0.12f, 0.18f, 0.96f};
using UIKit::kBlue;
using UIKit::kGreen;
const Color kGrey{0.3f, 0.33f, 0.42f, 1};

Button& Row(RectTransform& panel, const char* name, const std::string& key, Color color, float y) {
    Button& b = UIKit::Button(panel, name, key, color);
    UIKit::Place(UIKit::Rect(b), {0.5f, 1}, {-130, y}, {300, 58});
    return b;
}

}  // namespace

SettingsPanel& SettingsPanel::Build(RectTransform& root, std::string garageScene) {
    // The button that opens it, for a finger; Escape and Back do the same.
    Button& open = UIKit::Button(root, kOpen, "pause.open", Color(0.15f, 0.17f, 0.24f, 0.9f));
    // Under the score bar, left of the finish button's arrow: clear of both on a 4:3 screen too.
    UIKit::Place(UIKit::Rect(open), {1, 1}, {-240, -100}, {64, 64});

    // Its own canvas, above everything else of the level's screens.
    RectTransform& canvas = UIKit::Canvas("Pause canvas", 60);
    Image& shade = UIKit::Panel(canvas, "Pause shade", Color(0, 0, 0, 0.55f));
    shade.GetRectTransform().StretchToParent();
    GameObject& settings = shade.GetGameObject();
    // On the always-shown button: its start applies the stored sound setting.
    auto& panel = open.GetGameObject().AddComponent<SettingsPanel>();
    panel.settingsRoot = &settings;
    panel.garageScene = std::move(garageScene);

    Image& box = UIKit::Panel(shade.GetRectTransform(), "Pause panel", kPanel);
    UIKit::Place(box.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {680, 420});
    box.GetGameObject().AddComponent<AppearAnimation>().fromScale = 0.85f;  // pops in while the game stands still
    RectTransform& b = box.GetRectTransform();
    Text& title = UIKit::Label(b, "Pause title", "pause.title", 44);
    UIKit::Place(title.GetRectTransform(), {0.5f, 1}, {0, -20}, {600, 64});

    Button& resume = Row(b, kResume, "pause.resume", kGreen, -100);
    Button& restart = Row(b, kRestart, "Restart", kBlue, -170);
    Button& garage = Row(b, kGarage, "Garage", kBlue, -240);
    panel.closeButton = &resume;

    // Settings in the right-hand column.
    auto column = [&](const char* name, const char* key, Color color, float y) -> Button& {
        Button& s = UIKit::Button(b, name, key, color);
        UIKit::Place(UIKit::Rect(s), {0.5f, 1}, {180, y}, {260, 58});
        return s;
    };
    Button& sound = column(kSound, "", kGrey, -100);
    panel.soundToggle = &sound;
    panel.soundText = sound.GetComponentInChildren<Text>();
    Button& controls = column(kControls, "pause.controls", kGrey, -170);
    // Each language names itself in its own words.
    Button& language = column(kLanguage, "pause.language", kGrey, -240);

    Text& help = UIKit::Label(b, "Controls help", "overlay.keyboard", 18);
    UIKit::Place(help.GetRectTransform(), {0.5f, 0}, {0, 14}, {640, 100});
    help.GetGameObject().SetActive(false);
    panel.controlsHelp = &help.GetGameObject();

    resume.onClick.Subscribe(panel, [&panel] { panel.Close(); });
    restart.onClick.Subscribe(panel, [&panel] { panel.Restart(); });
    garage.onClick.Subscribe(panel, [&panel] { panel.GoToGarage(); });
    sound.onClick.Subscribe(panel, [&panel] { panel.SetSound(!SaveController::IsSoundEnabled()); });
    controls.onClick.Subscribe(panel, [&panel] {
        if (panel.controlsHelp) panel.controlsHelp->SetActive(!panel.controlsHelp->ActiveSelf());
    });
    language.onClick.Subscribe(panel, [&panel] { panel.NextLanguage(); });
    open.onClick.Subscribe(panel, [&panel] { panel.Open(); });

    // Escape and Back: open the panel, or close it when open.
    auto& back = open.GetGameObject().AddComponent<BackAction>();
    back.action = [&panel] { panel.Toggle(); };
    settings.SetActive(false);
    return panel;
}

void SettingsPanel::Start() {
    AudioListener::volume = SaveController::IsSoundEnabled() ? 1.0f : 0.0f;
    RefreshTexts();
    Localization::LanguageChanged().Subscribe(*this, [this](const std::string&) { RefreshTexts(); });
}

void SettingsPanel::OnDestroy() {
    // Never leave the game frozen behind a panel that went with its scene.
    if (IsOpen() && !leaving_) {
        Time::SetTimeScale(1.0f);
        AudioListener::pause = false;
    }
}

bool SettingsPanel::IsOpen() const { return settingsRoot && settingsRoot->ActiveSelf(); }

void SettingsPanel::Open() {
    if (IsOpen() || leaving_) return;
    if (!isInMainMenu) Log::Info("Gameplay stopped: the pause panel is open");
    if (settingsRoot) settingsRoot->SetActive(true);
    if (controlsHelp) controlsHelp->SetActive(false);
    RefreshTexts();
    Time::SetTimeScale(0.0f);
    AudioListener::pause = true;
}

void SettingsPanel::Close() {
    if (!IsOpen()) return;
    if (!isInMainMenu) Log::Info("Gameplay started: the pause panel is closed");
    if (settingsRoot) settingsRoot->SetActive(false);
    Time::SetTimeScale(1.0f);
    AudioListener::pause = false;
}

void SettingsPanel::SetSound(bool on) {
    AudioListener::volume = on ? 1.0f : 0.0f;
    SaveController::SetIsSoundEnabled(on);
    RefreshTexts();
}

void SettingsPanel::Restart() {
    if (leaving_) return;
    const std::string level = SceneManager::GetActiveScene().Name();
    Close();
    leaving_ = true;
    SceneManager::LoadScene(level);
}

void SettingsPanel::GoToGarage() {
    if (leaving_) return;
    Close();
    leaving_ = true;
    if (!SceneManager::LoadScene(garageScene)) leaving_ = false;
}

void SettingsPanel::NextLanguage() {
    const std::vector<std::string> codes = Localization::Languages();
    if (codes.empty()) return;
    auto it = std::find(codes.begin(), codes.end(), Localization::CurrentLanguage());
    const std::size_t next = it == codes.end() ? 0 : (static_cast<std::size_t>(it - codes.begin()) + 1) % codes.size();
    Localization::SetLanguage(codes[next]);
    RefreshTexts();
}

void SettingsPanel::RefreshTexts() {
    if (soundText)
        soundText->SetText(Localization::Translate(SaveController::IsSoundEnabled() ? "pause.sound_on" : "pause.sound_off"));
}

}  // namespace Game
