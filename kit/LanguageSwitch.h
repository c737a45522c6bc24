#pragma once
// Shows the game in the device's language: the first of the user's preferred
// languages the game has a table for, English otherwise. It follows the
// system (checked now and then, and when the game comes back to the front)
// until the player picks a language in the game; that choice is kept.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace RuvuveroderadUra {

class LanguageSwitch : public platform::Behaviour {
public:
    float checkEverySeconds = 1.0f;  // unscaled: the map and the pause panel freeze the game
    // Where the player's pick is saved, so it outlives the run.
    static constexpr const char* kChosenLanguageKey = "Language";

    // The language to show for these preferences among the available tables.
    static std::string Detect(const std::vector<std::string>& preferred, const std::vector<std::string>& available);
    // Every distinct character of all translations as one string (logged), to check a font covers them.
    static std::string GetAllSymbolsFromLanguage();
    // Makes a persistent object carrying the switch; it applies the language at once.
    static LanguageSwitch& Install();

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    // Applies the detected language unless the player chose another; true when it was applied.
    bool Apply();
    bool PlayerChose() const { return playerChose_; }

private:
    void OnLanguageChanged(const std::string& code);
    std::string applied_;
    bool applying_ = false;  // the switch itself is setting the language
    float sinceCheck_ = 0.0f;
    bool playerChose_ = false;
};

}  // namespace RuvuveroderadUra
