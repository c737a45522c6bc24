#include "game/map/MapProgress.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"

using Game::MapConfig;
using Game::MapConfigPtr;
using Game::MapProgress;
using Game::SavedProgress;

namespace {

// Three modes of four levels, each 100 m long.
std::vector<MapConfigPtr> Modes() {
    std::vector<MapConfigPtr> modes;
    for (int m = 0; m < 3; ++m) {
        auto mode = std::make_shared<MapConfig>();
        mode->trackID = m;
        for (int l = 0; l < 4; ++l) {
            Game::Level level;
            level.scene = "L" + std::to_string(m) + std::to_string(l);
            level.maxPossibleScore = 100;
            mode->levels.push_back(level);
        }
        modes.push_back(mode);
    }
    return modes;
}

SavedProgress Saved(int completedModes, int completedLevels, std::map<std::pair<int, int>, int> best = {}) {
    SavedProgress s;
    s.completedModes = completedModes;
    s.completedLevels = [completedLevels](int) { return completedLevels; };
    s.bestScore = [best](int track, int level) {
        auto it = best.find({track, level});
        return it == best.end() ? 0 : it->second;
    };
    return s;
}

// One string per mode: 'o' playable, '*' playable and completed, 'x' locked.
std::vector<std::string> Picture(const std::vector<Game::ModeProgress>& modes) {
    std::vector<std::string> out;
    for (const auto& m : modes) {
        std::string row;
        for (const auto& s : m.slots) row += !s.playable ? 'x' : (s.completed ? '*' : 'o');
        out.push_back(row);
    }
    return out;
}

struct LockCase {
    const char* what;
    int completedModes, completedLevels;
    std::map<std::pair<int, int>, int> best;
    std::vector<std::string> expected;
};

TEST(MapProgressTest, LocksFollowTheCompletedLevelsAndModes) {
    const std::vector<LockCase> cases = {
        {"a fresh save opens the first level only", 0, 0, {}, {"oxxx", "xxxx", "xxxx"}},
        {"two levels done: the third is next", 0, 2, {{{0, 0}, 100}, {{0, 1}, 100}}, {"**ox", "xxxx", "xxxx"}},
        {"a count past the row opens every level", 0, 9, {}, {"oooo", "xxxx", "xxxx"}},
        {"a level finished before is open beyond the count", 0, 0, {{{0, 2}, 120}}, {"ox*x", "xxxx", "xxxx"}},
        {"a mode opens once its predecessor is completed", 1, 1, {}, {"oooo", "ooxx", "xxxx"}},
        {"a mode after the open one stays locked whatever its scores", 1, 0,
         {{{2, 0}, 100}, {{2, 1}, 100}}, {"oooo", "oxxx", "xxxx"}},
        {"two modes completed open the third", 2, 0, {}, {"oooo", "oooo", "oxxx"}},
        {"a negative count opens the first level", 0, -4, {}, {"oxxx", "xxxx", "xxxx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto modes = MapProgress::Compute(Modes(), Saved(c.completedModes, c.completedLevels, c.best));
        EXPECT_EQ(Picture(modes), c.expected);
        for (std::size_t m = 0; m < modes.size(); ++m)
            EXPECT_EQ(modes[m].unlocked, static_cast<int>(m) <= c.completedModes) << "mode " << m;
    }
}

TEST(MapProgressTest, ADisabledModeIsLocked) {
    auto modes = Modes();
    auto disabled = std::make_shared<MapConfig>(*modes[0]);
    disabled->enabled = false;
    modes[0] = disabled;
    const auto progress = MapProgress::Compute(modes, Saved(0, 3));
    EXPECT_FALSE(progress[0].unlocked);
    EXPECT_EQ(Picture(progress)[0], "xxxx");
}

TEST(MapProgressTest, ScoreFractionIsTheBestOverTheLevelsLength) {
    struct Case {
        int best, max;
        float fraction;
    };
    for (const Case& c : std::vector<Case>{{0, 100, 0}, {50, 200, 0.25f}, {99, 100, 0.99f}, {100, 100, 1},
                                           {133, 100, 1}, {-5, 100, 0}, {10, 0, 0}, {10, -3, 0}}) {
        EXPECT_FLOAT_EQ(MapProgress::ScoreFraction(c.best, c.max), c.fraction) << c.best << " of " << c.max;
    }
    const auto modes = MapProgress::Compute(Modes(), Saved(0, 1, {{{0, 0}, 87}}));
    EXPECT_FLOAT_EQ(modes[0].slots[0].scoreFraction, 0.87f);
    EXPECT_FALSE(modes[0].slots[0].completed);
    EXPECT_EQ(MapProgress::BestText(modes[0].slots[0]), "Best: 87%");
    EXPECT_EQ(MapProgress::BestText(modes[0].slots[1]), "-");
    // The saved scores are shared by level number: a locked mode's slot shows none.
    const auto shared = MapProgress::Compute(Modes(), Saved(0, 1, {{{1, 0}, 60}}));
    EXPECT_FLOAT_EQ(shared[1].slots[0].scoreFraction, 0.6f);
    EXPECT_EQ(MapProgress::BestText(shared[1].slots[0]), "-");
}

TEST(MapProgressTest, AMapPositionOutsideTheRowIsClampedWithAWarning) {
    struct Case {
        int count, slots, slot;
        bool warns;
    };
    std::vector<std::string> warnings;
    auto previous = platform::Log::SetSink([&](platform::LogLevel level, std::string_view m) {
        if (level == platform::LogLevel::Warning) warnings.emplace_back(m);
    });
    for (const Case& c : std::vector<Case>{{0, 8, 0, false}, {3, 8, 3, false}, {8, 8, 7, false}, {12, 8, 7, true},
                                           {-2, 8, 0, true}, {5, 0, 0, false}}) {
        warnings.clear();
        EXPECT_EQ(MapProgress::ScrollSlot(c.count, c.slots), c.slot) << c.count << " of " << c.slots;
        EXPECT_EQ(!warnings.empty(), c.warns) << c.count << " of " << c.slots;
    }
    platform::Log::SetSink(previous);
}

}  // namespace
