#pragma once
// The fields every result-screen event starts with: the level, the car and
// its upgrade levels.
#include "kit/Analytics.h"

namespace Game::RunAnalytics {

// "levelNumber", "carName", "upgradeLevel:Engine", ":Controllability", ":Durability".
RuvuveroderadUra::AnalyticsFields RunFields();
// A fraction 0..1 as a whole percentage, halves to even.
int Percent(float fraction);

}  // namespace Game::RunAnalytics
