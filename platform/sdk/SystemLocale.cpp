#include "platform/sdk/SystemLocale.h"

#include <SDL.h>

#include <cctype>

namespace platform {

namespace {
std::optional<std::vector<std::string>>& Override() {
    static std::optional<std::vector<std::string>> o;
    return o;
}
}  // namespace

std::vector<std::string> SystemLocale::PreferredLanguages() {
    if (Override()) return *Override();
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string code;
        for (const char* c = l->language; *c; ++c) code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        if (!code.empty()) out.push_back(std::move(code));
    }
    SDL_free(locales);
    return out;
}

void SystemLocale::SetOverride(std::optional<std::vector<std::string>> languages) { Override() = std::move(languages); }

}  // namespace platform
