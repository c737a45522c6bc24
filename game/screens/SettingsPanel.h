#pragma once
// The pause and settings panel of a level: resume, restart, back to the
// garage, sound on or off, the controls and the language. Open, the game is
// frozen (time scale 0, sound paused). Escape or Back opens and closes it;
// so does the overlay's pause button.
#include <string>

#include "platform/scene/Component.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace Game {

class SettingsPanel : public platform::Behaviour {
public:
    // Button names, as a script taps them.
    static constexpr const char* kOpen = "Pause";
    static constexpr const char* kResume = "Resume";
    static constexpr const char* kRestart = "Restart";
    static constexpr const char* kGarage = "Garage";
    static constexpr const char* kSound = "Sound";
    static constexpr const char* kControls = "Controls";
    static constexpr const char* kLanguage = "Language";

    platform::Ref<platform::GameObject> settingsRoot;
    platform::Ref<platform::Button> closeButton;
    platform::Ref<platform::Button> soundToggle;
    platform::Ref<platform::Text> soundText;
    platform::Ref<platform::GameObject> controlsHelp;
    // A panel of a menu scene rather than a level (no gameplay to stop).
    bool isInMainMenu = false;
    // Where "Garage" leads.
    std::string garageScene;

    // The panel and its open button, over `root`.
    static SettingsPanel& Build(platform::RectTransform& root, std::string garageScene);

    void Start() override;
    void OnDestroy() override;

    void Open();
    void Close();
    bool IsOpen() const;
    void Toggle() { IsOpen() ? Close() : Open(); }
    void SetSound(bool on);
    void Restart();
    void GoToGarage();
    void NextLanguage();

private:
    void RefreshTexts();
    bool leaving_ = false;
};

}  // namespace Game
