#pragma once
// Translation tables, one per language, read from content/lang/<code>.json:
//   {"code": "ru", "name": "Russian", "nativeName": "Русский", "strings": {"key": "text", ...}}
// A key missing from the current language is looked up in the default
// language (English), then falls back to the key itself.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

struct LanguageTable {
    std::string code;        // "en"
    std::string name;        // "English", as game code compares it
    std::string nativeName;  // "English", "Русский"
    std::map<std::string, std::string, std::less<>> strings;
};

class Localization {
public:
    static constexpr std::string_view kDefaultLanguage = "en";

    // Tables load from <content>/lang on first use unless loaded explicitly.
    static bool LoadFolder(const std::filesystem::path& folder);
    // Parses one table; false (with an error naming `source`) for bad JSON or a missing code.
    static bool LoadTable(std::string_view json, std::string_view source = "table");
    static void AddTable(LanguageTable table);
    // Forgets every table and the current language (tests).
    static void Reset();

    static std::string Translate(std::string_view key);
    static std::string Translate(std::string_view key, std::string_view fallback);
    static std::string TranslateOrEmpty(std::string_view key) { return Translate(key, ""); }
    static bool TryTranslate(std::string_view key, std::string& out);
    // The form a count takes in the current language: "one", "few" or "other" (Russian
    // has all three; English one and other).
    static std::string_view PluralForm(long long count);
    // `key` + "." + the count's form where the table has it, else `key`.
    static std::string TranslateCount(std::string_view key, long long count);

    // A whole number as the player reads it: digits grouped by threes with the
    // current language's separator ("1,500"; Russian "1 500" with a no-break space).
    static std::string Number(long long value);
    // The separator itself, from the table's "number.group_separator".
    static std::string GroupSeparator();

    // False for a language with no table. LanguageChanged is raised only when
    // the language really changes.
    static bool SetLanguage(std::string_view code);
    static const std::string& CurrentLanguage();
    // The current language first, then the languages a missing key falls back to.
    static std::vector<std::string> CurrentLanguages();
    // English name of the current language ("Russian"); "" when none is loaded.
    static std::string CurrentLanguageName();
    static std::vector<std::string> Languages();

    // The language of LC_ALL, LC_MESSAGES or LANG ("ru_RU.UTF-8" -> "ru"),
    // or the default when unset, "C", "POSIX" or without a table.
    static std::string SystemLanguage();
    // Switches to the system language; calling it again changes nothing.
    static void UseSystemLanguage();

    // Every code point of every translation (to prepare font atlases).
    static std::set<char32_t> AllCodepoints();

    static Event<const std::string&>& LanguageChanged();
};

}  // namespace platform
