#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vehicle/TopSpeed.h"

namespace {

struct Reading {
    float speed;
    float dt;
};

// `frames` readings of one speed, each after `dt`.
void Repeat(std::vector<Reading>& r, float speed, int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) r.push_back({speed, dt});
}

struct Case {
    std::string name;
    std::vector<Reading> readings;
    float top;
};

std::vector<Case> Cases() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<Case> cases;
    {
        Case c{"a steady 30 m/s counts", {}, 30.0f};
        Repeat(c.readings, 30.0f, 60);
        cases.push_back(c);
    }
    {
        // What a launch by a contact reads: one physics step at 255 m/s.
        Case c{"one frame at 255 m/s among 20 m/s", {}, 20.0f};
        Repeat(c.readings, 20.0f, 30);
        Repeat(c.readings, 255.0f, 1);
        Repeat(c.readings, 20.0f, 30);
        cases.push_back(c);
    }
    {
        Case c{"a 20 ms step seen in two frames", {}, 20.0f};
        Repeat(c.readings, 20.0f, 30);
        Repeat(c.readings, 617.0f, 2);
        Repeat(c.readings, 20.0f, 30);
        cases.push_back(c);
    }
    {
        // A long frame must not let a lone reading stand for the whole hold time.
        Case c{"a spike after a half-second frame", {}, 20.0f};
        Repeat(c.readings, 20.0f, 30);
        c.readings.push_back({255.0f, 0.5f});
        Repeat(c.readings, 20.0f, 30);
        cases.push_back(c);
    }
    {
        Case c{"a spike at the last frame", {}, 20.0f};
        Repeat(c.readings, 20.0f, 30);
        Repeat(c.readings, 300.0f, 1);
        cases.push_back(c);
    }
    {
        Case c{"held just the hold time counts", {}, 40.0f};
        Repeat(c.readings, 10.0f, 30);
        Repeat(c.readings, 40.0f, 9);  // 8 frames span 0.133 s
        Repeat(c.readings, 10.0f, 30);
        cases.push_back(c);
    }
    {
        Case c{"shorter than the hold time reads 0", {}, 0.0f};
        Repeat(c.readings, 25.0f, 5);
        cases.push_back(c);
    }
    {
        Case c{"NaN, infinite and negative readings are standing still", {}, 12.0f};
        Repeat(c.readings, 12.0f, 30);
        for (float bad : {kNaN, kInf, -kInf, -500.0f}) {
            Repeat(c.readings, bad, 20);
            Repeat(c.readings, 12.0f, 30);
        }
        cases.push_back(c);
    }
    {
        // Readings at one instant (a frame of zero time) take the lower.
        Case c{"a zero-time reading cannot lift the top", {}, 15.0f};
        Repeat(c.readings, 15.0f, 30);
        for (int i = 0; i < 20; ++i) c.readings.push_back({900.0f, 0.0f});
        Repeat(c.readings, 15.0f, 30);
        cases.push_back(c);
    }
    {
        Case c{"frame times that are not a number add no time", {}, 18.0f};
        Repeat(c.readings, 18.0f, 30);
        Repeat(c.readings, 400.0f, 10, kNaN);
        Repeat(c.readings, 18.0f, 30);
        cases.push_back(c);
    }
    {
        // Physics steps of 20 ms read every 1/60 s frame: a steady climb keeps nearly its peak.
        Case c{"a climb to 50 m/s keeps its peak", {}, 0.0f};
        for (int i = 0; i <= 300; ++i) c.readings.push_back({50.0f * static_cast<float>(i) / 300.0f, 1.0f / 60.0f});
        Repeat(c.readings, 50.0f, 30);
        c.top = 50.0f;
        cases.push_back(c);
    }
    return cases;
}

TEST(TopSpeed, CountsOnlySpeedsHeldForTheHoldTime) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Velk::TopSpeed top;
        float last = 0.0f;
        for (const Reading& r : c.readings) {
            const float now = top.Add(r.speed, r.dt);
            EXPECT_GE(now, last) << "the top never falls";
            last = now;
        }
        EXPECT_NEAR(top.Top(), c.top, 1e-3f);
        EXPECT_TRUE(std::isfinite(top.Top()));
    }
}

TEST(TopSpeed, ResetForgetsTheRun) {
    Velk::TopSpeed top;
    for (int i = 0; i < 30; ++i) top.Add(30.0f, 1.0f / 60.0f);
    ASSERT_NEAR(top.Top(), 30.0f, 1e-3f);
    top.Reset();
    EXPECT_EQ(top.Top(), 0.0f);
    EXPECT_EQ(top.Held(), 0.0f);
    for (int i = 0; i < 30; ++i) top.Add(10.0f, 1.0f / 60.0f);
    EXPECT_NEAR(top.Top(), 10.0f, 1e-3f);
}

}  // namespace
