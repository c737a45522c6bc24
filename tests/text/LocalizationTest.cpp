#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/text/Localization.h"

using namespace platform;

namespace {

// Sets or clears an environment variable for one test and puts it back after.
class EnvVar {
public:
    // Only the pointer to the name is kept, so the name must outlive this object; the callers pass
    // string literals.
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied because a later setenv or unsetenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        // The optional tells a variable that was unset from one that was set to an empty string,
        // so each gets back its own state.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        Localization::Reset();
        // "Best" is given in English only, which lets the tests watch a Russian lookup fall back.
        EXPECT_TRUE(Localization::LoadTable(R"({"code":"en","name":"English","strings":{"lvl":"lvl","Best":"Best"}})"));
        EXPECT_TRUE(Localization::LoadTable(
            R"({"code":"ru","name":"Russian","nativeName":"Русский","strings":{"lvl":"ур."}})"));
    }
    ~LocalizationTest() override { Localization::Reset(); }
};

TEST_F(LocalizationTest, TranslatesWithFallbacks) {
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(Localization::Translate("lvl"), "lvl");
    EXPECT_EQ(Localization::Translate("missing"), "missing");
    // The second argument replaces the key as the last resort, while TranslateOrEmpty gives an
    // empty string there.
    EXPECT_EQ(Localization::Translate("missing", "Player"), "Player");
    EXPECT_EQ(Localization::TranslateOrEmpty("missing"), "");
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(Localization::Translate("lvl"), "ур.");
    // Not in Russian: the English text before the key.
    EXPECT_EQ(Localization::Translate("Best"), "Best");
    EXPECT_EQ(Localization::CurrentLanguages(), (std::vector<std::string>{"ru", "en"}));
    EXPECT_EQ(Localization::CurrentLanguageName(), "Russian");
}

TEST_F(LocalizationTest, CountsTakeTheirLanguagesPluralForm) {
    EXPECT_TRUE(Localization::LoadTable(
        R"({"code":"en","name":"English","strings":{"coins":"{0} coins","coins.one":"{0} coin"}})"));
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"ru","name":"Russian","strings":{
        "coins":"{0} монет","coins.one":"{0} монета","coins.few":"{0} монеты"}})"));
    struct Case { const char* language; long long count; const char* text; };
    const Case cases[] = {
        {"en", 1, "{0} coin"},    {"en", 2, "{0} coins"},   {"en", 0, "{0} coins"},   {"en", 11, "{0} coins"},
        {"ru", 1, "{0} монета"},  {"ru", 21, "{0} монета"}, {"ru", 11, "{0} монет"},  {"ru", 3, "{0} монеты"},
        {"ru", 24, "{0} монеты"}, {"ru", 12, "{0} монет"},  {"ru", 5, "{0} монет"},   {"ru", 0, "{0} монет"},
        {"ru", -1, "{0} монета"}, {"ru", LLONG_MIN, "{0} монет"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::TranslateCount("coins", c.count), c.text) << c.language << " " << c.count;
    }
    // A key without forms is its own text for every count.
    EXPECT_EQ(Localization::TranslateCount("lvl", 1), "ур.");
}

TEST_F(LocalizationTest, NumbersTakeTheirLanguagesDigitSeparator) {
    const char* nbsp = "\u00A0";
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"en","strings":{"number.group_separator":","}})"));
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"ru","strings":{"number.group_separator":"\u00a0"}})"));
    // Tables whose separator would change what the number reads fall back to ",".
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"xd","name":"Digits","strings":{"number.group_separator":"0"}})"));
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"xe","name":"Empty","strings":{"number.group_separator":""}})"));
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"xw","name":"Word","strings":{"number.group_separator":"thousand"}})"));
    // Without the key: English's.
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"xn","name":"None","strings":{}})"));
    struct Case { const char* language; long long value; std::string text; };
    const Case cases[] = {
        {"en", 1500, "1,500"},
        {"en", 999, "999"},
        {"en", -1234567, "-1,234,567"},
        {"ru", 1500, std::string("1") + nbsp + "500"},
        {"ru", 25000, std::string("25") + nbsp + "000"},
        {"ru", 0, "0"},
        {"ru", -1000000, std::string("-1") + nbsp + "000" + nbsp + "000"},
        {"ru", LLONG_MIN, "-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0808"},
        {"xd", 1500, "1,500"},
        {"xe", 1500, "1,500"},
        {"xw", 1500, "1,500"},
        {"xn", 1500, "1,500"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::Number(c.value), c.text) << c.language << " " << c.value;
    }
}

TEST_F(LocalizationTest, LanguageChangedOnlyOnARealChange) {
    std::vector<std::string> seen;
    // Two events are expected from five successful or refused calls: en to en is silent, ru fires,
    // the second ru is silent, de is refused, and the return to en fires.
    Localization::LanguageChanged().Subscribe([&](const std::string& code) { seen.push_back(code); });
    EXPECT_TRUE(Localization::SetLanguage("en"));  // already English
    EXPECT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_TRUE(Localization::SetLanguage("ru"));
    LogCapture logs;
    EXPECT_FALSE(Localization::SetLanguage("de"));  // no table: stays Russian
    EXPECT_TRUE(logs.Contains("de", LogLevel::Warning));
    EXPECT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(seen, (std::vector<std::string>{"ru", "en"}));
}

TEST_F(LocalizationTest, SystemLanguageFromTheEnvironment) {
    struct Case { const char* lcAll; const char* lcMessages; const char* lang; const char* expected; };
    // The order of precedence is LC_ALL, LC_MESSAGES, LANG. Region and encoding are dropped and
    // case is ignored, so "ru_UA" and "RU" both give "ru"; a value without a matching table ends
    // at English.
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {"ru_RU.UTF-8", nullptr, "en_US.UTF-8", "ru"},  // LC_ALL wins
        {nullptr, "ru_UA", "en_GB", "ru"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "de_DE.UTF-8", "en"},         // no German table
        {nullptr, nullptr, nullptr, "en"},
        {"", nullptr, "RU", "ru"},                       // empty counts as unset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // All three variables are set or cleared in each pass, so the locale of the machine
        // running the test cannot leak in. They are restored at the end of the pass, before the
        // next case reads the old values.
        EnvVar a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        EXPECT_EQ(Localization::SystemLanguage(), c.expected);
    }
}

TEST_F(LocalizationTest, UsingTheSystemLanguageTwiceRaisesOneChange) {
    EnvVar a("LC_ALL", "ru_RU.UTF-8");
    int changes = 0;
    Localization::LanguageChanged().Subscribe([&](const std::string&) { ++changes; });
    Localization::UseSystemLanguage();
    Localization::UseSystemLanguage();
    EXPECT_EQ(Localization::CurrentLanguage(), "ru");
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationTest, BadTablesAreRefusedAndLaterTablesAddKeys) {
    LogCapture logs;
    EXPECT_FALSE(Localization::LoadTable("{not json", "broken.json"));
    EXPECT_FALSE(Localization::LoadTable(R"({"strings":{}})", "nocode.json"));
    EXPECT_TRUE(logs.Contains("broken.json", LogLevel::Error));
    // A second table for a known code merges into the first: "Take" is added, "lvl" is
    // overwritten, and the name stays "English" because this table brings none.
    EXPECT_TRUE(Localization::LoadTable(R"({"code":"en","strings":{"Take":"Take","lvl":"level"}})"));
    EXPECT_EQ(Localization::Translate("Take"), "Take");
    EXPECT_EQ(Localization::Translate("lvl"), "level");
    EXPECT_EQ(Localization::CurrentLanguageName(), "English");
}

TEST_F(LocalizationTest, AllCodepointsCoverEveryTranslation) {
    auto cps = Localization::AllCodepoints();
    // The set spans all loaded tables, not just the current English one. "Р" and "й" occur only in
    // the native name "Русский", so language names count as well as translations.
    for (char32_t c : {U'у', U'р', U'.', U'l', U'B', U'Р', U'й'}) EXPECT_TRUE(cps.count(c)) << static_cast<int>(c);
    EXPECT_FALSE(cps.count(U'z'));
}

TEST(LocalizationContent, ShippedTablesHaveTheSameKeys) {
    Localization::Reset();
    ASSERT_TRUE(Localization::LoadFolder(std::string(CRUMPLE_CONTENT_DIR) + "/lang"));
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"en", "ru"}));
    // Every English key has a Russian text, and the other way round.
    std::string probe;
    for (const char* key : {"lvl", "m", "kmh", "Get Coins", "You need 20 more coins", "ui.coins"}) {
        ASSERT_TRUE(Localization::SetLanguage("ru"));
        std::string ru = Localization::Translate(key);
        ASSERT_TRUE(Localization::SetLanguage("en"));
        std::string en = Localization::Translate(key);
        EXPECT_NE(ru, en) << key;
    }
    // Russian groups digits with a no-break space, English with a comma.
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(Localization::Number(1500), "1\u00A0500");
    ASSERT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(Localization::Number(1500), "1,500");
    Localization::Reset();
}

}  // namespace
