#include "kit/LanguageSwitch.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/sdk/SystemLocale.h"
#include "platform/storage/Preferences.h"
#include "platform/text/Localization.h"
#include "platform/text/Utf8.h"

namespace RuvuveroderadUra {

using platform::Localization;

std::string LanguageSwitch::Detect(const std::vector<std::string>& preferred, const std::vector<std::string>& available) {
    for (const std::string& code : preferred)
        if (std::find(available.begin(), available.end(), code) != available.end()) return code;
    return std::string(Localization::kDefaultLanguage);
}

std::string LanguageSwitch::GetAllSymbolsFromLanguage() {
    std::u32string codepoints;
    for (char32_t c : Localization::AllCodepoints()) codepoints.push_back(c);
    const std::string all = platform::EncodeUtf8(codepoints);
    platform::Log::Info(all);
    return all;
}

LanguageSwitch& LanguageSwitch::Install() {
    auto& o = platform::GameObject::Create("Localization");
    platform::Object::DontDestroyOnLoad(&o);
    auto& s = o.AddComponent<LanguageSwitch>();
    // A language the player picked in an earlier run stays theirs.
    const std::string kept = platform::Preferences::Shared().GetString(kChosenLanguageKey);
    const auto tables = Localization::Languages();
    if (!kept.empty() && std::find(tables.begin(), tables.end(), kept) != tables.end() && Localization::SetLanguage(kept)) {
        s.applied_ = kept;
        s.playerChose_ = true;
    } else {
        s.Apply();
    }
    Localization::LanguageChanged().Subscribe(s, [&s](const std::string& code) { s.OnLanguageChanged(code); });
    return s;
}

void LanguageSwitch::OnLanguageChanged(const std::string& code) {
    if (applying_ || code == applied_) return;
    // Changed by someone other than the switch: the player's pick, kept from now on.
    playerChose_ = true;
    applied_ = code;
    auto& prefs = platform::Preferences::Shared();
    prefs.SetString(kChosenLanguageKey, code);
    prefs.Save();
    platform::Log::InfoFormat("[LanguageSwitch] the player chose {0}; the system language no longer applies", code);
}

bool LanguageSwitch::Apply() {
    if (playerChose_) return false;
    const std::string& current = Localization::CurrentLanguage();
    // Changed by someone else since we set it: the player's pick wins from now on.
    if (!applied_.empty() && current != applied_) {
        OnLanguageChanged(current);
        return false;
    }
    const std::string code = Detect(platform::SystemLocale::PreferredLanguages(), Localization::Languages());
    applying_ = true;
    const bool set = code == current || Localization::SetLanguage(code);
    applying_ = false;
    if (!set) return false;
    applied_ = Localization::CurrentLanguage();
    return true;
}

void LanguageSwitch::Start() { Apply(); }

void LanguageSwitch::Update() {
    sinceCheck_ += platform::Time::UnscaledDeltaTime();
    if (sinceCheck_ < checkEverySeconds) return;
    sinceCheck_ = 0.0f;
    Apply();
}

void LanguageSwitch::OnApplicationFocus(bool focused) {
    if (focused) Apply();
}

}  // namespace RuvuveroderadUra
