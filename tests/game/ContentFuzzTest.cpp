// Damaged content never crashes the game: every content file, mutated in a
// handful of seeded ways, goes through the reader the game uses for it. A
// reader may accept a mutant or refuse it; a refusal names the file, and
// nothing throws out of a reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/shop/CoinShop.h"
#include "game/shop/PurchaseConsumers.h"
#include "kit/iap/IAPItemConsumator.h"
#include "platform/sdk/SimStore.h"
#include "game/bots/RivalsTuning.h"
#include "game/economy/PricesConfig.h"
#include "game/economy/UpgradeTables.h"
#include "game/level/MapConfig.h"
#include "game/world/LevelTheme.h"
#include "game/world/LevelTrack.h"
#include "game/track/ContainerJumpFail.h"
#include "kit/ProjectConfig.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Layers.h"
#include "platform/storage/DataAssets.h"
#include "platform/text/Localization.h"
#include "tests/storage/TempDir.h"
#include "vehicle/Settings.h"
#include "vehicle/cars/CarDescription.h"
#include "vehicle/fx/EffectLibrary.h"
#include "vehicle/fx/SoundBank.h"
#include "vehicle/ground/GroundDetection.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The end of the JSON value starting at `at` (strings, brackets and scalars;
// good enough on the game's own well-formed files).
std::size_t ValueEnd(const std::string& t, std::size_t at) {
    if (at >= t.size()) return t.size();
    if (t[at] == '"') {
        for (std::size_t i = at + 1; i < t.size(); ++i) {
            if (t[i] == '\\') ++i;
            else if (t[i] == '"') return i + 1;
        }
        return t.size();
    }
    if (t[at] == '{' || t[at] == '[') {
        int depth = 0;
        for (std::size_t i = at; i < t.size(); ++i) {
            if (t[i] == '"') {
                i = ValueEnd(t, i) - 1;
                continue;
            }
            if (t[i] == '{' || t[i] == '[') ++depth;
            if (t[i] == '}' || t[i] == ']')
                if (--depth == 0) return i + 1;
        }
        return t.size();
    }
    std::size_t i = at;
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != '\n') ++i;
    return i;
}

struct Pair {
    std::size_t keyStart, valueStart, valueEnd;
};

std::vector<Pair> Pairs(const std::string& t) {
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '"') continue;
        const std::size_t end = ValueEnd(t, i);
        std::size_t j = end;
        while (j < t.size() && (t[j] == ' ' || t[j] == '\n' || t[j] == '\r' || t[j] == '\t')) ++j;
        if (j < t.size() && t[j] == ':') {
            std::size_t v = j + 1;
            while (v < t.size() && (t[v] == ' ' || t[v] == '\n' || t[v] == '\r' || t[v] == '\t')) ++v;
            pairs.push_back({i, v, ValueEnd(t, v)});
            i = v - 1;
        } else {
            i = end - 1;
        }
    }
    return pairs;
}

enum class Kind { Truncate, DeepNesting, WrongType, ExtremeNumber, EmptyArray, RemovedField, DuplicateKey, NonUtf8 };
constexpr Kind kKinds[] = {Kind::Truncate,   Kind::DeepNesting,  Kind::WrongType,    Kind::ExtremeNumber,
                           Kind::EmptyArray, Kind::RemovedField, Kind::DuplicateKey, Kind::NonUtf8};
const char* Name(Kind k) {
    const char* names[] = {"truncate", "deep nesting", "wrong type", "extreme number",
                           "empty array", "removed field", "duplicate key", "non-UTF-8"};
    return names[static_cast<int>(k)];
}

std::string Mutate(const std::string& t, Kind kind, std::mt19937& rng) {
    auto pick = [&rng](std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; };
    const auto pairs = Pairs(t);
    if (pairs.empty() && kind != Kind::Truncate && kind != Kind::DeepNesting) return t.substr(0, t.size() / 2);
    const Pair p = pairs.empty() ? Pair{0, 0, 0} : pairs[pick(pairs.size())];
    auto replaceValue = [&](const std::string& with) {
        return t.substr(0, p.valueStart) + with + t.substr(p.valueEnd);
    };
    switch (kind) {
        case Kind::Truncate: return t.substr(0, pick(t.size()));
        case Kind::DeepNesting:
            if (pairs.empty() || pick(2) == 0) return std::string(5000, '[') + t + std::string(5000, ']');
            return replaceValue(std::string(3000, '[') + "1" + std::string(3000, ']'));
        case Kind::WrongType: {
            const char* others[] = {"\"text\"", "{}", "[1, 2]", "true", "null", "-7", "{\"a\": [\"b\"]}"};
            return replaceValue(others[pick(std::size(others))]);
        }
        case Kind::ExtremeNumber: {
            const char* numbers[] = {"1e309", "-1e400", "1e-320", "4.9e-324", "NaN", "Infinity", "-Infinity",
                                     "3.4e38", "-0", "99999999999999999999", "-2147483649", "1e-45"};
            // A number of the file where there is one, else any value.
            std::vector<Pair> numeric;
            for (const auto& q : pairs) {
                const char c = t[q.valueStart];
                if (c == '-' || (c >= '0' && c <= '9')) numeric.push_back(q);
            }
            const Pair n = numeric.empty() ? p : numeric[pick(numeric.size())];
            return t.substr(0, n.valueStart) + numbers[pick(std::size(numbers))] + t.substr(n.valueEnd);
        }
        case Kind::EmptyArray: {
            std::vector<Pair> arrays;
            for (const auto& q : pairs)
                if (t[q.valueStart] == '[') arrays.push_back(q);
            const Pair a = arrays.empty() ? p : arrays[pick(arrays.size())];
            return t.substr(0, a.valueStart) + "[]" + t.substr(a.valueEnd);
        }
        case Kind::RemovedField: {
            std::size_t end = p.valueEnd;
            while (end < t.size() && (t[end] == ' ' || t[end] == '\n' || t[end] == '\r')) ++end;
            if (end < t.size() && t[end] == ',') ++end;
            return t.substr(0, p.keyStart) + t.substr(end);
        }
        case Kind::DuplicateKey: {
            const std::string key = t.substr(p.keyStart, ValueEnd(t, p.keyStart) - p.keyStart);
            return t.substr(0, p.valueEnd) + ", " + key + ": \"again\"" + t.substr(p.valueEnd);
        }
        case Kind::NonUtf8: {
            // Into a key or a string value: bytes no UTF-8 text holds.
            const std::size_t at = pick(2) ? p.keyStart + 1 : (t[p.valueStart] == '"' ? p.valueStart + 1 : p.keyStart + 1);
            const char* bytes[] = {"\xff\xfe", "\xc3", "\xed\xa0\x80", "\x80", std::string("\0x", 2).c_str()};
            return t.substr(0, at) + bytes[pick(4)] + t.substr(at);
        }
    }
    return t;
}

// A reader result: whether the mutant was refused.
using Reader = std::function<bool(const fs::path& file)>;

std::optional<platform::JsonValue> Json(const fs::path& file) {
    return platform::DataAssets::LoadJson(fs::relative(file, platform::DataAssets::ContentRoot()).replace_extension().string());
}

// The game's reader for a content file (by its place in the folder); null for files without one.
Reader ReaderFor(const fs::path& relative) {
    const std::string name = relative.generic_string();
    const std::string stem = relative.stem().string();
    auto parsed = [](auto read) {
        return [read](const fs::path& file) {
            auto json = Json(file);
            if (!json) return true;
            std::vector<std::string> errors;
            const std::string source = file.string();
            return read(*json, source, errors);
        };
    };
    if (name == "modes.json")
        return parsed([](auto& j, auto& s, auto& e) { return !Game::MapConfigsCollection::FromJson(j, s, &e) || !e.empty(); });
    if (name == "prices.json")
        return parsed([](auto& j, auto& s, auto& e) { return !Game::PricesConfig::FromJson(j, s, &e) || !e.empty(); });
    if (name == "upgrades.json")
        return parsed([](auto& j, auto& s, auto& e) { return !Game::UpgradeTables::FromJson(j, s, &e) || !e.empty(); });
    if (name.rfind("levels/", 0) == 0)
        return parsed([](auto& j, auto& s, auto& e) {
            // The track and the container-jump zone are read from the same file by two readers.
            const bool trackRefused = !Game::LevelTrack::FromJson(j, s, &e) || !e.empty();
            bool zoneOk = true;
            Game::ContainerJumpFail::FromJson(j, s, &zoneOk);
            return trackRefused || !zoneOk;
        });
    if (name.rfind("cars/", 0) == 0)
        return parsed([stem](auto& j, auto& s, auto& e) { return !Velk::CarDescription::FromJson(j, stem, s, &e) || !e.empty(); });
    if (name == "ai/rivals.json")
        return parsed([](auto& j, auto& s, auto& e) { return !Game::RivalsTuning::FromJson(j, s, &e) || !e.empty(); });
    if (name == "grounds.json")
        return parsed([](auto& j, auto& s, auto&) {
            Velk::GroundType type{};
            std::vector<Velk::GroundConfig> configs;
            return !Velk::GroundDetection::ReadConfigs(j, s, type, configs);
        });
    if (name == "sound/effects.json")
        return parsed([](auto& j, auto& s, auto& e) { return !Velk::SoundBank::CheckEffects(j, s, &e); });
    if (name.rfind("sound/", 0) == 0)
        return parsed([](auto& j, auto& s, auto& e) {
            Velk::EngineSoundParams engine;
            std::vector<Velk::EngineLoopData> loops;
            float minPitch = 0.5f, maxPitch = 1.5f;
            return !Velk::SoundBank::ReadEngine(j, s, engine, loops, minPitch, maxPitch, &e);
        });
    if (name.rfind("themes/", 0) == 0)
        return parsed([](auto& j, auto& s, auto& e) { return !Game::LevelTheme::FromJson(j, s, &e) || !e.empty(); });
    if (name == "fx/particles.json")
        return parsed([](auto& j, auto& s, auto& e) { return !Velk::EffectLibrary::Check(j, s, &e); });
    if (name == "Settings.json")
        return parsed([](auto& j, auto& s, auto&) {
            bool ok = true;
            Velk::Settings::FromJson(j, s, &ok);
            return !ok;
        });
    if (name == "ProjectConfig.json")
        return [](const fs::path&) { return !RuvuveroderadUra::ProjectConfig::LoadConfig(); };
    if (name == "layers.json") return [](const fs::path& file) { return !platform::Layers::Load(file); };
    if (name == "input.json")
        return [](const fs::path& file) {
            platform::InputSystem input;
            return !input.LoadBindings(file.string());
        };
    if (name.rfind("lang/", 0) == 0)
        return [](const fs::path& file) { return !platform::Localization::LoadTable(ReadAll(file), file.string()); };
    if (name.rfind("iap/", 0) == 0)
        return [stem](const fs::path&) {
            Game::RegisterPurchaseConsumers();
            return !RuvuveroderadUra::IAP::IAPItemConsumator::Load(stem);
        };
    if (name == "shop.json") return [](const fs::path&) { return !Game::CoinShop::LoadRewardedCoins(); };
    if (name == "store.json")
        return parsed([](auto& j, auto& s, auto&) { return !platform::SimStore::ReadCatalog(j, s); });
    return nullptr;
}

TEST(ContentFuzz, EveryReaderSurvivesDamagedFiles) {
    testing_support::TempDir dir;
    const fs::path content = dir / "content";
    fs::copy(CRUMPLE_CONTENT_DIR, content, fs::copy_options::recursive);
    platform::DataAssets::SetContentRoot(content);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(content))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 10u);

    std::mt19937 rng(20261225);
    constexpr int kVariants = 3;
    int refused = 0, total = 0;
    for (const auto& file : files) {
        const fs::path relative = fs::relative(file, content);
        const Reader read = ReaderFor(relative);
        EXPECT_TRUE(read) << "no reader known for " << relative << ": add it to this test";
        if (!read) continue;
        const std::string original = ReadAll(file);
        // The shipped file itself reads.
        EXPECT_FALSE(read(file)) << relative;
        for (Kind kind : kKinds)
            for (int v = 0; v < kVariants; ++v) {
                const std::string mutant = Mutate(original, kind, rng);
                WriteAll(file, mutant);
                platform::LogCapture log;
                bool wasRefused = false;
                try {
                    wasRefused = read(file);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << relative << " (" << Name(kind) << "): exception escaped: " << e.what();
                } catch (...) {
                    ADD_FAILURE() << relative << " (" << Name(kind) << "): exception escaped";
                }
                ++total;
                if (wasRefused) {
                    ++refused;
                    EXPECT_TRUE(log.Contains(relative.filename().string(), platform::LogLevel::Error))
                        << relative << " (" << Name(kind) << ") was refused without an error naming it";
                }
            }
        WriteAll(file, original);
        if (relative == "layers.json") platform::Layers::Load(file);
    }
    platform::Localization::Reset();
    // Most mutants break something a reader checks: the table did damage.
    EXPECT_GT(refused, total / 3) << refused << " of " << total;
}

// A damaged container-jump zone in a level that has one: refused with an
// error naming the file and the field, never thrown, never read as a zone.
TEST(ContentFuzz, ADamagedContainerJumpZoneIsRefusedByName) {
    testing_support::TempDir dir;
    const fs::path content = dir / "content";
    fs::copy(CRUMPLE_CONTENT_DIR, content, fs::copy_options::recursive);
    platform::DataAssets::SetContentRoot(content);
    fs::path level;
    for (const auto& entry : fs::directory_iterator(content / "levels"))
        if (ReadAll(entry.path()).find("\"containerJumpFail\"") != std::string::npos) level = entry.path();
    ASSERT_FALSE(level.empty()) << "no level has a container-jump zone";
    const std::string original = ReadAll(level);
    std::optional<Pair> zone;
    for (const Pair& p : Pairs(original))
        if (original.compare(p.keyStart, 19, "\"containerJumpFail\"") == 0) zone = p;
    ASSERT_TRUE(zone);
    const Reader read = ReaderFor(fs::relative(level, content));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read(level)) << "the shipped zone reads";

    const char* damaged[] = {
        R"("text")",
        "null",
        "[0, 0.7, 140]",
        "{}",
        R"({"size": [10, 1.4, 6]})",
        R"({"trigger": [0, 0.7], "size": [10, 1.4, 6]})",
        R"({"trigger": [0, "x", 140], "size": [10, 1.4, 6]})",
        R"({"trigger": {"x": 0}, "size": [10, 1.4, 6]})",
        R"({"trigger": [0, 0.7, 140], "size": [10, -1.4, 6]})",
        R"({"trigger": [0, 0.7, 140], "size": [10, 0, 6]})",
        R"({"trigger": [0, 0.7, 140], "size": [3.5e38, 1.4, 6]})",
        R"({"trigger": [0, 0.7, 140], "size": [10, 1e-320, 6]})",
        R"({"trigger": [-1e39, 0.7, 140], "size": [10, 1.4, 6]})",
        R"({"trigger": [0, 0.7, 140], "size": [[[[10]]], 1.4, 6]})",
    };
    for (const char* value : damaged) {
        const std::string mutant = original.substr(0, zone->valueStart) + value + original.substr(zone->valueEnd);
        WriteAll(level, mutant);
        platform::LogCapture log;
        bool refused = false;
        std::optional<Game::ContainerJumpZone> zoneRead;
        try {
            refused = read(level);
            auto json = Json(level);
            ASSERT_TRUE(json) << value << ": the rest of the file still parses";
            zoneRead = Game::ContainerJumpFail::FromJson(*json, level.filename().string());
        } catch (const std::exception& e) {
            ADD_FAILURE() << value << ": exception escaped: " << e.what();
        }
        EXPECT_TRUE(refused) << value;
        EXPECT_FALSE(zoneRead) << value << ": a damaged zone is not built";
        EXPECT_TRUE(log.Contains(level.filename().string(), platform::LogLevel::Error)) << value;
        EXPECT_TRUE(log.Contains("containerJumpFail", platform::LogLevel::Error)) << value;
    }
    WriteAll(level, original);
}

}  // namespace
