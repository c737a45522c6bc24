#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "progress/SaveController.h"
#include "game/screens/LeaderboardController.h"
#include "game/screens/LeaderboardUI.h"
#include "game/screens/TestRunnerForLeaderboard.h"
#include "game/screens/UIKit.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "platform/text/Localization.h"
#include "platform/text/Utf8.h"
#include "platform/ui/UISystem.h"

using Game::LeaderboardController;
using Game::LeaderboardEntryUI;
using Game::LeaderboardUI;
using Game::SaveController;
using namespace platform;

namespace {

std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("name" + std::to_string(i));
    return names;
}

int PlayerIndex(const std::vector<LeaderboardEntry>& table) {
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        if (table[static_cast<std::size_t>(i)].id == "0") return i;
    return -1;
}

// A controller that is only a value here: no scene needed for the generator.
struct Generator {
    World world;
    LeaderboardController* controller = nullptr;
    explicit Generator(AnimationCurve curve = AnimationCurve::Linear(0, 1, 1, 0)) {
        controller = &GameObject::Create("maker").AddComponent<LeaderboardController>();
        controller->fakeScoresDistribution = std::move(curve);
    }
    std::vector<LeaderboardEntry> Table(int playerScore, int maxScore, int maxCount, std::vector<std::string> names,
                                        const std::string& id = "main") {
        return controller->GetFakeEntries(playerScore, maxScore, id, maxCount, std::move(names));
    }
};

// ------------------------------------------------------------ the generator

TEST(LeaderboardTable, PlayerLandsBelowTheLastRivalWithAsManyPoints) {
    Generator g;
    const auto table = g.Table(5000, 10000, 100, Names(100));
    ASSERT_EQ(table.size(), 101u);
    const int p = PlayerIndex(table);
    ASSERT_GT(p, 0);
    const LeaderboardEntry& player = table[static_cast<std::size_t>(p)];
    EXPECT_EQ(player.name, "Player");
    EXPECT_EQ(player.score, 5000);
    EXPECT_EQ(player.rank, p + 1);
    EXPECT_TRUE(player.photos.empty());
    EXPECT_GE(table[static_cast<std::size_t>(p - 1)].score, 5000);
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (i == p) continue;
        const LeaderboardEntry& rival = table[static_cast<std::size_t>(i)];
        const int k = i < p ? i : i - 1;  // place among the rivals
        SCOPED_TRACE("rival " + std::to_string(k));
        EXPECT_EQ(rival.rank, i < p ? k + 1 : k + 2);
        if (i < p) EXPECT_GE(rival.score, 5000);
        else EXPECT_LT(rival.score, 5000);
        EXPECT_TRUE(rival.photos.empty());
        const int id = std::stoi(rival.id);
        EXPECT_GE(id, 1);
        EXPECT_LE(id, 9999);
        EXPECT_EQ(std::to_string(id), rival.id);
    }
}

TEST(LeaderboardTable, SizesAndPlayerPlaces) {
    struct Case {
        const char* what;
        int names, maxCount, playerScore;
        std::size_t size;
        int playerRank;
    };
    // Linear curve: with three rivals the scores are 10000, 5000 and 0.
    const Case cases[] = {
        {"a rival with the player's score stays above", 3, 100, 5000, 4, 3},
        {"above everyone", 3, 100, 10001, 4, 1},
        {"nobody below: appended with rank count + 1", 3, 100, 0, 4, 4},
        {"maxCount cuts the list", 100, 3, 0, 4, 4},
        {"one name stands at the top of the curve", 1, 100, 0, 2, 2},
        {"one name, player above it", 1, 100, 20000, 2, 1},
        {"no names: only the player", 0, 100, 0, 1, 1},
        {"maxCount 0", 100, 0, 50, 1, 1},
        {"negative maxCount", 100, -5, 50, 1, 1},
    };
    Generator g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = g.Table(c.playerScore, 10000, c.maxCount, Names(c.names));
        ASSERT_EQ(table.size(), c.size);
        const int p = PlayerIndex(table);
        ASSERT_NE(p, -1);
        EXPECT_EQ(table[static_cast<std::size_t>(p)].rank, c.playerRank);
        for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].rank, static_cast<int>(i) + 1);
    }
    const auto one = g.Table(0, 10000, 100, Names(1));
    EXPECT_EQ(one[0].score, 10000);
}

TEST(LeaderboardTable, ZeroPlayerScoreGoesLastBehindAFallingCurve) {
    Generator g(AnimationCurve::Linear(0, 1, 1, 0.02f));
    const auto table = g.Table(0, 10000, 100, Names(100));
    ASSERT_EQ(table.size(), 101u);
    EXPECT_EQ(table.back().id, "0");
    EXPECT_EQ(table.back().rank, 101);
    for (std::size_t i = 0; i + 1 < table.size(); ++i) EXPECT_GT(table[i].score, 0);
}

TEST(LeaderboardTable, ScoresNeverOverflowTheirInt) {
    Generator g(AnimationCurve::Linear(0, 1000, 1, 0));
    const auto table = g.Table(0, 2000000000, 3, Names(3));
    EXPECT_EQ(table[0].score, std::numeric_limits<int>::max());
}

TEST(LeaderboardTable, SameIdentifierSameNameOrder) {
    Generator g;
    auto order = [&](const std::string& id) {
        std::vector<std::string> names;
        for (const auto& e : g.Table(-1, 10000, 100, Names(100), id)) names.push_back(e.name);
        return names;
    };
    const auto main1 = order("main");
    EXPECT_EQ(order("main"), main1);
    EXPECT_NE(order("other"), main1);
    EXPECT_NE(main1, Names(100)) << "shuffled";
    // Every name once.
    std::vector<std::string> player = {"Player"};
    auto sorted = main1;
    sorted.erase(std::remove(sorted.begin(), sorted.end(), "Player"), sorted.end());
    std::sort(sorted.begin(), sorted.end());
    auto expected = Names(100);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

TEST(LeaderboardTable, ShuffleIsTheSameOnEveryPlatform) {
    // Our own generator: this order is what every build shows for "main".
    std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h"};
    LeaderboardController::Shuffle(names, 421);
    std::string joined;
    for (const auto& n : names) joined += n;
    EXPECT_EQ(joined, "faebcdhg");
}

TEST(LeaderboardTable, RivalIdsDifferBetweenTables) {
    Generator g;
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& e : g.Table(0, 10000, 100, Names(100)))
            if (e.id != "0") out.push_back(e.id);
        return out;
    };
    EXPECT_NE(ids(), ids());
}

TEST(LeaderboardTable, AsciiSum) {
    struct Case {
        const char* text;
        int sum;
    };
    const Case cases[] = {
        {"main", 421},
        {"", 0},
        {"A", 65},
        {"\xC3\xA9", 63},               // one character outside ASCII counts as '?'
        {"\xD0\xBC\xD1\x8F\xD1\x83", 3 * 63},  // three Cyrillic letters
        {"a\xF0\x9F\x9A\x97", 97 + 63},  // a four-byte character
    };
    for (const Case& c : cases) EXPECT_EQ(LeaderboardController::GetAsciiSum(c.text), c.sum) << c.text;
}

// ------------------------------------------------------------ the name lists

class NicknameLists : public ::testing::Test {
protected:
    void SetUp() override {
        DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        Localization::Reset();
        ASSERT_TRUE(Localization::LoadFolder(std::filesystem::path(CRUMPLE_CONTENT_DIR) / "lang"));
    }
    void TearDown() override { Localization::Reset(); }
};

bool HasLatinLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

TEST_F(NicknameLists, OneListPerLanguage) {
    struct Case {
        const char* language;
        bool cyrillic;
    };
    for (const Case& c : {Case{"en", false}, Case{"ru", true}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        const auto names = LeaderboardController::LoadNames();
        EXPECT_GE(names.size(), 120u);
        std::set<std::string> unique;
        for (const auto& n : names) {
            EXPECT_FALSE(n.empty());
            EXPECT_EQ(n.find('\r'), std::string::npos) << n;
            EXPECT_TRUE(unique.insert(n).second) << "twice: " << n;
            const bool ascii = std::all_of(n.begin(), n.end(), [](char ch) { return (ch & 0x80) == 0; });
            if (c.cyrillic) {
                EXPECT_FALSE(ascii) << n;
                EXPECT_FALSE(HasLatinLetter(n)) << n;
            } else {
                EXPECT_TRUE(ascii) << n;
            }
        }
    }
}

TEST_F(NicknameLists, TheTableUsesTheListOfTheLanguage) {
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    World world;
    auto& maker = GameObject::Create("maker").AddComponent<LeaderboardController>();
    maker.fakeScoresDistribution = AnimationCurve::Linear(0, 1, 1, 0);
    const auto table = maker.GetFakeEntries(100, 10000, "main", 100);
    ASSERT_EQ(table.size(), 101u);
    const int p = PlayerIndex(table);
    EXPECT_EQ(table[static_cast<std::size_t>(p)].name, "Игрок");
    for (const auto& e : table) EXPECT_FALSE(HasLatinLetter(e.name)) << e.name;
}

// ------------------------------------------------------------ the rise, by numbers

TEST(LeaderboardRise, DurationOfTheCountUp) {
    EXPECT_NEAR(LeaderboardUI::RiseDuration(45, 12), 0.825f, 1e-6f);
    EXPECT_NEAR(LeaderboardUI::RiseDuration(100, 0), 2.5f, 1e-6f);
    EXPECT_EQ(LeaderboardUI::RiseDuration(12, 12), 0.0f);
    EXPECT_EQ(LeaderboardUI::RiseDuration(12, 45), 0.0f);
}

TEST(LeaderboardRise, RowsKeptVisible) {
    std::vector<int> shown;
    for (int i = 0; i < 101; ++i)
        if (LeaderboardUI::IsRowVisible(i, 45, 12)) shown.push_back(i);
    std::vector<int> expected;
    for (int i = 0; i <= 21; ++i) expected.push_back(i);   // 0-9 and 3-21
    for (int i = 36; i <= 54; ++i) expected.push_back(i);  // around the start
    EXPECT_EQ(shown, expected);
}

TEST(LeaderboardRise, IndicesRanksAndScrollTargets) {
    const std::vector<int> scores = {900, 800, 800, 500, 300, 300, 0};
    struct Case {
        int previous, best, current, target;
    };
    const Case cases[] = {
        {300, 800, 4, 1}, {500, 500, 3, 3}, {0, 1000, 6, 0}, {-1, 850, -1, 1}, {-1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        auto at = LeaderboardUI::FindIndices(scores, c.previous, c.best);
        EXPECT_EQ(at.currentIndex, c.current) << c.previous << " -> " << c.best;
        EXPECT_EQ(at.targetIndex, c.target) << c.previous << " -> " << c.best;
    }
    EXPECT_EQ(LeaderboardUI::RankDuringRise(45, 12, 0.0f), 46);
    EXPECT_EQ(LeaderboardUI::RankDuringRise(45, 12, 0.5f), 29);  // 46 - 16.5, whole part
    EXPECT_EQ(LeaderboardUI::RankDuringRise(45, 12, 1.0f), 13);
    EXPECT_EQ(LeaderboardUI::RankDuringRise(45, 12, 7.0f), 13);
    EXPECT_EQ(LeaderboardUI::RankDuringRise(45, 12, -1.0f), 46);
    // a = -1 in the top third, +1 in the bottom third, clamped to the list.
    EXPECT_EQ(LeaderboardUI::ScrollTargetIndex(12, 101), 11);
    EXPECT_EQ(LeaderboardUI::ScrollTargetIndex(0, 101), 0);
    EXPECT_EQ(LeaderboardUI::ScrollTargetIndex(50, 101), 50);
    EXPECT_EQ(LeaderboardUI::ScrollTargetIndex(67, 101), 68);
    EXPECT_EQ(LeaderboardUI::ScrollTargetIndex(100, 101), 100);
    EXPECT_EQ(LeaderboardUI::ScrollTargetIndex(0, 0), 0);
}

// ------------------------------------------------------------ the view in a world

class LeaderboardView : public ::testing::Test {
protected:
    LeaderboardView() {
        Time::Reset();
        Preferences::UseInMemory();
        UISystem::Get().SetScreenSize(Vector2(1280, 720));
        RectTransform& canvas = Game::UIKit::Canvas("Canvas", 0);
        ui = &LeaderboardUI::Build(canvas);
        UISystem::Get().UpdateLayout();
    }
    ~LeaderboardView() override { Preferences::UseInMemory(); }

    // 100 rivals 9950, 9850, ... with the player after the 45 rivals above `previous`.
    static std::vector<LeaderboardEntry> Table(int previous) {
        std::vector<LeaderboardEntry> table;
        bool placed = false;
        for (int k = 0; k < 100; ++k) {
            const int score = 9950 - 100 * k;
            if (!placed && score < previous) {
                table.push_back({"0", "Player", {}, previous, static_cast<int>(table.size()) + 1});
                placed = true;
            }
            table.push_back({std::to_string(k + 1), "rival" + std::to_string(k), {}, score,
                             static_cast<int>(table.size()) + 1});
        }
        return table;
    }
    // Twenty frames a second: every wait of the rise still spans several frames.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 20)); i < n; ++i) world.Tick(1.0f / 20.0f);
    }
    RectTransform& List() const { return *ui->entriesParent; }
    std::vector<LeaderboardEntryUI*> ListRows() const {
        std::vector<LeaderboardEntryUI*> rows;
        for (Transform* t : List().GetTransform().Children())
            rows.push_back(t->GetGameObject().GetComponent<LeaderboardEntryUI>());
        return rows;
    }
    static std::string RankShown(const LeaderboardEntryUI& row) { return row.rankText->GetText(); }

    World world;
    LeaderboardUI* ui = nullptr;
    int completed = 0;
    std::function<void()> Done() {
        return [this] { ++completed; };
    }
};

TEST_F(LeaderboardView, BuildsHiddenWithItsController) {
    EXPECT_FALSE(ui->GetGameObject().ActiveSelf());
    ASSERT_TRUE(ui->controller);
    EXPECT_EQ(LeaderboardController::Instance(), ui->controller.Get());
    EXPECT_NEAR(ui->controller->fakeScoresDistribution.Evaluate(0), 1.0f, 1e-6f);
    EXPECT_TRUE(ui->bottomPlayerEntry && ui->scrollRect && ui->entriesParent && ui->canvas && ui->continueButton);
    EXPECT_EQ(ui->continueButton->Name(), "Continue");
}

TEST_F(LeaderboardView, TheShippedCurveFallsAndBunchesRivalsInTheMiddle) {
    const auto table = ui->controller->GetFakeEntries(-1, 10000, "main", 100, Names(100));
    ASSERT_EQ(table.size(), 101u);
    EXPECT_EQ(table.front().score, 10000);
    EXPECT_LT(table[99].score, 500);
    int middle = 0;
    for (std::size_t i = 0; i + 1 < 100; ++i) {
        EXPECT_GE(table[i].score, table[i + 1].score) << "a table whose scores rise downwards at " << i;
        if (table[i].score >= 2500 && table[i].score <= 6500) ++middle;
    }
    EXPECT_GT(middle, 50);
}

TEST_F(LeaderboardView, NoPlayerEntryEndsAtOnce) {
    auto table = Table(5500);
    table.erase(table.begin() + 45);
    ui->Set(table, "0", 8800, 5500, Done());
    EXPECT_EQ(completed, 1);
    Run(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ListRows().size(), 100u);
    EXPECT_EQ(SaveController::PreviousPlayerRank(), 10000) << "nothing stored";
}

TEST_F(LeaderboardView, EmptyTableEndsAtOnce) {
    ui->Set({}, "0", 8800, 5500, Done());
    EXPECT_EQ(completed, 1);
    Run(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(LeaderboardView, TheSameStartingRankDoesNotAnimateTwice) {
    SaveController::SetPreviousPlayerRank(46);
    ui->Set(Table(5500), "0", 8800, 5500, Done());
    EXPECT_EQ(completed, 1);
    Run(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ListRows()[45]->playerNameText->GetText(), "Player") << "the player stays where it was";
}

TEST_F(LeaderboardView, RisesFromTheOldPlaceToTheNewOne) {
    LogCapture log;
    ui->Set(Table(5500), "0", 8800, 5500, Done());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(ui->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(SaveController::PreviousPlayerRank(), 46);
    ASSERT_NE(ui->PlayerRow(), nullptr);
    LeaderboardEntryUI& row = *ui->PlayerRow();
    EXPECT_EQ(row.scoreText->GetText(), "5500.00");
    EXPECT_EQ(ui->bottomPlayerEntry->scoreText->GetText(), "5500.00");

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 101u);
    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->GetGameObject().ActiveSelf(), LeaderboardUI::IsRowVisible(i, 45, 12))
            << i;

    // Lifted and floating over the screen while the score counts.
    Run(1.2f);
    EXPECT_EQ(row.GetTransform().Parent(), &ui->canvas->GetTransform());
    EXPECT_TRUE(log.Contains("Current index: 45 Target index: 12", LogLevel::Info));
    EXPECT_EQ(row.backImage->Tint(), Color(0.88f, 0.95f, 0.99f, 1.0f));
    EXPECT_EQ(completed, 0);

    // The count-up is over after its 0.825 s: the last shown place and score.
    Run(0.9f);
    EXPECT_EQ(row.scoreText->GetText(), "8800.00");
    EXPECT_EQ(RankShown(row), "13");
    EXPECT_EQ(ui->bottomPlayerEntry->scoreText->GetText(), "8800.00");
    EXPECT_EQ(RankShown(*ui->bottomPlayerEntry), "13");

    Run(2.0f);  // into the gap, back in the list, renumbered
    const auto after = ListRows();
    ASSERT_EQ(after.size(), 101u) << "the gap is gone";
    EXPECT_EQ(after[12], &row);
    for (int i = 0; i < 101; ++i) {
        const LeaderboardEntryUI& r = *after[static_cast<std::size_t>(i)];
        EXPECT_EQ(RankShown(r), i < 3 ? "" : std::to_string(i + 1)) << i;
        EXPECT_EQ(r.goldCrown->ActiveSelf(), i == 0);
        EXPECT_EQ(r.silverCrown->ActiveSelf(), i == 1);
        EXPECT_EQ(r.bronzeCrown->ActiveSelf(), i == 2);
    }
    EXPECT_EQ(after[11]->playerNameText->GetText(), "rival11");
    EXPECT_EQ(after[13]->playerNameText->GetText(), "rival12");
    EXPECT_EQ(completed, 0) << "three seconds to look at the new place";

    Run(3.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ui->IsAnimating());
    Run(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(LeaderboardView, AFirstRunStartsAboveTheRivalsWithoutPoints) {
    // 60 rivals with points, then 30 with none; the player (0 so far) is listed after them all.
    std::vector<LeaderboardEntry> table;
    for (int k = 0; k < 90; ++k)
        table.push_back({std::to_string(k + 1), "rival" + std::to_string(k), {}, k < 60 ? 6000 - 100 * k : 0, k + 1});
    table.push_back({"0", "Player", {}, 0, 91});
    ui->Set(table, "0", 3000, 0, Done());
    ASSERT_EQ(completed, 0);
    const auto rows = ListRows();
    EXPECT_EQ(rows[60], ui->PlayerRow()) << "moved to the first place with as few points";
    EXPECT_TRUE(ui->PlayerRow()->GetGameObject().ActiveSelf()) << "and shown there";
    Run(8);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ListRows()[30], ui->PlayerRow());
    EXPECT_EQ(RankShown(*ui->PlayerRow()), "31");
}

TEST_F(LeaderboardView, HidingTheViewMidRiseStillEndsIt) {
    ui->Set(Table(5500), "0", 8800, 5500, Done());
    Run(1);
    ui->GetGameObject().SetActive(false);
    EXPECT_EQ(completed, 1);
    Run(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(LeaderboardView, ASecondTableReplacesTheFirst) {
    int first = 0;
    ui->Set(Table(5500), "0", 8800, 5500, [&] { ++first; });
    Run(1);
    SaveController::SetPreviousPlayerRank(10000);  // else the same start would not animate again
    ui->Set(Table(5500), "0", 8800, 5500, Done());
    EXPECT_EQ(first, 1) << "the first caller still hears the end";
    world.Tick(0.0f);  // the old rows are gone at the end of the frame
    ASSERT_EQ(ListRows().size(), 101u);
    EXPECT_EQ(ListRows()[45], ui->PlayerRow());
    Run(7);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(completed, 1);
    ASSERT_EQ(ListRows().size(), 101u);
    EXPECT_EQ(ListRows()[12], ui->PlayerRow());
}

TEST_F(LeaderboardView, ContinueButtonHidesWhenTheScreenStarts) {
    ui->GetGameObject().SetActive(true);
    Run(0.1f);
    EXPECT_FALSE(ui->continueButton->GetGameObject().ActiveSelf());
    ui->continueButton->onClick.Invoke();
    EXPECT_TRUE(ui->ContinuePressed());
}

TEST_F(LeaderboardView, TheFinishFlowsCallWithTheGeneratedTable) {
    // As the finish screen does it: the previous total places the player, the new one lifts it.
    auto entries = ui->controller->GetFakeEntries(1000, 10000, "main", 100, Names(100));
    ui->Set(entries, "0", 6000, 1000, Done());
    Run(8);
    EXPECT_EQ(completed, 1);
    const auto rows = ListRows();
    int player = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)] == ui->PlayerRow()) player = i;
    ASSERT_GE(player, 1);
    EXPECT_EQ(ui->PlayerRow()->scoreText->GetText(), "6000.00");
    EXPECT_EQ(rows[static_cast<std::size_t>(player - 1)]->GetGameObject().ActiveSelf(), true);
}

TEST(LeaderboardDemo, PlaysAndMovesOnToTheSecondScene) {
    Time::Reset();
    Preferences::UseInMemory();
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    World world;
    UISystem::Get().SetScreenSize(Vector2(1280, 720));
    Game::RegisterLeaderboardDemo(world);
    bool next = false;
    world.RegisterScene({"Next", nullptr, [&](Scene, const std::shared_ptr<void>&) { next = true; }});
    ASSERT_TRUE(world.LoadSceneNow("LeaderboardDemo").IsValid());
    auto* ui = world.FindObjectOfType<LeaderboardUI>(true);
    ASSERT_NE(ui, nullptr);
    for (int i = 0; i < 20 && !ui->IsAnimating(); ++i) world.Tick(0.05f);
    EXPECT_TRUE(ui->IsAnimating()) << "the demo's own numbers lift the player";
    EXPECT_EQ(ui->Rows().size(), 101u);
    for (int i = 0; i < 200 && !next; ++i) world.Tick(0.05f);
    EXPECT_TRUE(next);
    Preferences::UseInMemory();
}

}  // namespace
