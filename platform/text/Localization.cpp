#include "platform/text/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Utf8.h"

namespace platform {

namespace {
struct State {
    std::map<std::string, LanguageTable, std::less<>> tables;
    std::string current;
    bool loaded = false;  // tried the content folder
    // Raised by each loading call, successful or not, including the automatic one.
    bool explicitLoad = false;
};
State& S() {
    static State s;
    return s;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded || s.explicitLoad) return;
    // Set before the attempt, so a missing folder is tried once and not at every lookup.
    s.loaded = true;
    Localization::LoadFolder(DataAssets::ContentRoot() / "lang");
}

// Does not load anything itself, so callers run EnsureLoaded first. The pointer refers to a map
// node: adding other languages leaves it valid, Reset() does not.
const LanguageTable* Table(std::string_view code) {
    auto it = S().tables.find(code);
    return it == S().tables.end() ? nullptr : &it->second;
}

// Keeps the lowercased part before the territory, encoding or modifier: "pt_BR.UTF-8" gives "pt"
// and "C.UTF-8" gives "c".
std::string CodeOfLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return code;
}
}  // namespace

bool Localization::LoadFolder(const std::filesystem::path& folder) {
    S().explicitLoad = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error(Format("Localization: no folder '{0}'", folder.string()));
        return false;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. When two files share a language code the later one
    // overwrites equal keys, so sorting makes the winner predictable.
    std::sort(files.begin(), files.end());
    bool all = true;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        // LoadTable stands on the left of && so that one bad file does not stop the rest from
        // loading.
        all = LoadTable(buf.str(), f.string()) && all;
    }
    // An empty folder counts as failure. After a false result, the tables that did load stay in
    // use.
    return all && !files.empty();
}

bool Localization::LoadTable(std::string_view json, std::string_view source) {
    S().explicitLoad = true;
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("code") || !doc["code"].is_string()) {
        Log::Error(Format("Localization: '{0}' is not a language table", source));
        return false;
    }
    LanguageTable t;
    t.code = doc["code"].get<std::string>();
    // A name that is not text falls back instead of throwing out of the reader.
    auto text = [&](const char* key, const std::string& fallback) {
        auto it = doc.find(key);
        if (it == doc.end()) return fallback;
        if (it->is_string()) return it->get<std::string>();
        Log::Warning(Format("Localization: '{0}' in '{1}' is not text", key, source));
        return fallback;
    };
    t.name = text("name", t.code);
    t.nativeName = text("nativeName", t.name);
    if (auto it = doc.find("strings"); it != doc.end() && it->is_object()) {
        for (auto& [k, v] : it->items()) {
            if (v.is_string()) t.strings[k] = v.get<std::string>();
            else Log::Warning(Format("Localization: '{0}' in '{1}' is not text", k, source));
        }
    }
    AddTable(std::move(t));
    return true;
}

// When the language already exists, equal keys take the new text, while the first table's name and
// native name stay.
void Localization::AddTable(LanguageTable table) {
    State& s = S();
    s.explicitLoad = true;
    std::string code = table.code;
    auto it = s.tables.find(code);
    if (it != s.tables.end()) {
        // A second table for a language adds to the first.
        for (auto& [k, v] : table.strings) it->second.strings[k] = std::move(v);
    } else {
        s.tables.emplace(code, std::move(table));
    }
    // Only the default language becomes current on loading, and without an event. With other
    // languages alone, CurrentLanguage() chooses later.
    if (s.current.empty() && code == kDefaultLanguage) s.current = code;
}

void Localization::Reset() {
    State& s = S();
    s.tables.clear();
    s.current.clear();
    // With both flags lowered, the next lookup reads the content folder again unless a table is
    // loaded first.
    s.loaded = false;
    s.explicitLoad = false;
    LanguageChanged().Clear();
}

// Writes out only on a hit. An empty translation is a hit too and stops the search.
bool Localization::TryTranslate(std::string_view key, std::string& out) {
    EnsureLoaded();
    for (const std::string& code : CurrentLanguages()) {
        const LanguageTable* t = Table(code);
        if (!t) continue;
        if (auto it = t->strings.find(key); it != t->strings.end()) {
            out = it->second;
            return true;
        }
    }
    return false;
}

std::string Localization::Translate(std::string_view key) { return Translate(key, key); }

std::string_view Localization::PluralForm(long long count) {
    const unsigned long long n = count < 0 ? 0ULL - static_cast<unsigned long long>(count)
                                           : static_cast<unsigned long long>(count);
    if (CurrentLanguage() == "ru") {
        const unsigned long long last = n % 10, lastTwo = n % 100;
        if (last == 1 && lastTwo != 11) return "one";
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return "few";
        return "other";
    }
    return n == 1 ? "one" : "other";
}

std::string Localization::TranslateCount(std::string_view key, long long count) {
    const std::string_view form = PluralForm(count);
    std::string out;
    if (form != "other" && TryTranslate(std::string(key) + "." + std::string(form), out)) return out;
    return Translate(key);
}

std::string Localization::GroupSeparator() {
    std::string sep = Translate("number.group_separator", ",");
    // A table that gives digits, or a whole word, would change what the number reads.
    const bool readable = !sep.empty() && sep.size() <= 4 &&
                          sep.find_first_of("0123456789") == std::string::npos;
    return readable ? sep : std::string(",");
}

std::string Localization::Number(long long value) {
    return NumberFormat::Thousands(static_cast<std::int64_t>(value), GroupSeparator());
}

std::string Localization::Translate(std::string_view key, std::string_view fallback) {
    std::string out;
    if (TryTranslate(key, out)) return out;
    return std::string(fallback);
}

bool Localization::SetLanguage(std::string_view code) {
    EnsureLoaded();
    if (!Table(code)) {
        Log::Warning(Format("Localization: no table for language '{0}'", code));
        return false;
    }
    State& s = S();
    if (s.current == code) return true;
    // Changed before the event is raised, so subscribers that translate text already get the new
    // language.
    s.current = std::string(code);
    std::string copy = s.current;  // subscribers may switch again
    LanguageChanged().Invoke(copy);
    return true;
}

const std::string& Localization::CurrentLanguage() {
    EnsureLoaded();
    State& s = S();
    // Without the default language, the first code in sorted order is taken and remembered: "de"
    // when "de" and "ru" are loaded.
    if (s.current.empty() && !s.tables.empty()) s.current = s.tables.begin()->first;
    return s.current;
}

std::vector<std::string> Localization::CurrentLanguages() {
    std::vector<std::string> out;
    const std::string& cur = CurrentLanguage();
    if (!cur.empty()) out.push_back(cur);
    // With "ru" current this gives ru, en; with "en" current, just en, so no table is searched
    // twice.
    if (cur != kDefaultLanguage && Table(kDefaultLanguage)) out.emplace_back(kDefaultLanguage);
    return out;
}

std::string Localization::CurrentLanguageName() {
    const LanguageTable* t = Table(CurrentLanguage());
    return t ? t->name : std::string();
}

std::vector<std::string> Localization::Languages() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (const auto& [code, t] : S().tables) out.push_back(code);
    return out;
}

std::string Localization::SystemLanguage() {
    EnsureLoaded();
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (!v || !*v) continue;
        std::string code = CodeOfLocale(v);
        if (code.empty() || code == "c" || code == "posix") break;
        if (Table(code)) return code;
        break;  // the first variable set decides, as the C library does
    }
    return std::string(kDefaultLanguage);
}

void Localization::UseSystemLanguage() {
    std::string code = SystemLanguage();
    // SystemLanguage() can return the default even when it has no table; checking here avoids the
    // warning from SetLanguage.
    if (Table(code)) SetLanguage(code);
}

std::set<char32_t> Localization::AllCodepoints() {
    EnsureLoaded();
    std::set<char32_t> out;
    for (const auto& [code, t] : S().tables) {
        for (const auto& [k, v] : t.strings)
            for (char32_t c : DecodeUtf8(v)) out.insert(c);
        // Native names are included because they may use letters found in no translation. Keys are
        // not scanned.
        for (char32_t c : DecodeUtf8(t.nativeName)) out.insert(c);
    }
    return out;
}

Event<const std::string&>& Localization::LanguageChanged() {
    static Event<const std::string&> e;
    return e;
}

}  // namespace platform
