// The top speed bonus pays for a speed the car held, never for one physics
// step's reading (a contact pushing an overlap apart read 919 km/h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/run/BestSpeedIndicator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

struct Leg {
    float kmh;
    int frames;
};

struct Case {
    std::string name;
    std::vector<Leg> legs;
    int best;
    bool paid;
};

TEST(BestSpeedIndicator, PaysForAHeldSpeedNotASpike) {
    constexpr float kFrame = 1.0f / 60.0f;
    const std::vector<Case> cases = {
        {"driven at 130 against a goal of 120", {{60, 30}, {130, 30}}, 130, true},
        {"one frame at 919 km/h", {{80, 30}, {919, 1}, {80, 30}}, 80, false},
        {"a 20 ms step seen in two frames", {{80, 30}, {2224, 2}, {80, 30}}, 80, false},
        {"a spike as the run starts", {{919, 1}, {0, 30}}, 0, false},
        {"just under the goal", {{119.9f, 60}}, 119, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::World world;
        auto& go = platform::CreateUIObject("Top speed bonus").GetGameObject();
        auto& text = go.AddComponent<platform::Text>();
        auto& indicator = go.AddComponent<Game::BestSpeedIndicator>();
        indicator.ValueText = &text;
        indicator.SetTarget(120);
        indicator.kmh = "km/h";
        for (const Leg& leg : c.legs)
            for (int i = 0; i < leg.frames; ++i) indicator.Observe(leg.kmh, kFrame);
        EXPECT_EQ(indicator.BestSpeed(), c.best);
        EXPECT_EQ(indicator.IsCompleted, c.paid);
        if (c.best > 0) {
            EXPECT_EQ(text.GetText(), std::to_string(c.best) + "/120 km/h");
        }
    }
}

}  // namespace
