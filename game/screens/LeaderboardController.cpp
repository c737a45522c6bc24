#include "game/screens/LeaderboardController.h"

#include <algorithm>
#include <random>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/storage/DataAssets.h"
#include "platform/text/Localization.h"

namespace Game {

using namespace platform;

namespace {

// Rival ids are never shown; they only have to differ between launches, so
// they come from a generator seeded once per process, not the game-wide one
// (which repeats its sequence unless the app seeds it).
int RandomRivalId() {
    static RandomGenerator generator(std::random_device{}());
    return generator.Range(1, 10000);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // The line feed that ends the last line is no empty name of its own.
    if (!text.empty() && text.back() == '\n') lines.pop_back();
    return lines;
}

LeaderboardEntry PlayerEntry(int score, int rank) {
    return LeaderboardEntry{std::string(1, '0'), Localization::Translate("Player", "Player"), {}, score, rank};
}

}  // namespace

std::vector<std::string> LeaderboardController::LoadNames() {
    const bool russian = Localization::CurrentLanguageName() == "Russian";
    std::optional<std::string> text = DataAssets::LoadText(russian ? "Nicknames_RU" : "Nicknames");
    if (!text) return {};
    return SplitLines(*text);
}

void LeaderboardController::Shuffle(std::vector<std::string>& names, int seed) {
    RandomGenerator generator(static_cast<std::uint32_t>(seed));
    for (int n = static_cast<int>(names.size()); n >= 2; --n) {
        int i = generator.Range(0, n);
        std::swap(names[static_cast<std::size_t>(i)], names[static_cast<std::size_t>(n - 1)]);
    }
}

int LeaderboardController::GetAsciiSum(const std::string& text) {
    // Each byte of a multi-byte UTF-8 character starts with bit 7 set: only the
    // lead byte stands for the character, which counts once as '?'.
    int sum = 0;
    for (unsigned char c : text) {
        if (c < 0x80) sum += c;
        else if ((c & 0xC0) != 0x80) sum += '?';
    }
    return sum;
}

std::vector<LeaderboardEntry> LeaderboardController::GetFakeEntries(int playerScore, int maxScore,
                                                                    const std::string& leaderboardID, int maxCount) {
    return GetFakeEntries(playerScore, maxScore, leaderboardID, maxCount, LoadNames());
}

std::vector<LeaderboardEntry> LeaderboardController::GetFakeEntries(int playerScore, int maxScore,
                                                                    const std::string& leaderboardID, int maxCount,
                                                                    std::vector<std::string> names) const {
    Shuffle(names, GetAsciiSum(leaderboardID));
    const int count = std::max(0, std::min(maxCount, static_cast<int>(names.size())));

    std::vector<LeaderboardEntry> table;
    table.reserve(static_cast<std::size_t>(count) + 1);
    bool placed = false;
    for (int k = 0; k < count; ++k) {
        // One rival alone stands at the top of the curve.
        const float position = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        const int score = Mathf::SaturateToInt(fakeScoresDistribution.Evaluate(position) * static_cast<float>(maxScore));
        if (!placed && score < playerScore) {
            table.push_back(PlayerEntry(playerScore, k + 1));
            placed = true;
        }
        LeaderboardEntry rival;
        rival.id = std::to_string(RandomRivalId());
        rival.name = names[static_cast<std::size_t>(k)];
        rival.score = score;
        rival.rank = k + 1 + (placed ? 1 : 0);
        table.push_back(std::move(rival));
    }
    if (!placed) table.push_back(PlayerEntry(playerScore, count + 1));
    return table;
}

}  // namespace Game
