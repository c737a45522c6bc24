#pragma once
// The level overlay's top row, shared with what other canvases put beside it
// (the coin counter): every piece sits in the same rect inset from the screen's
// edges as the phone controls, so they line up at every screen shape.
#include "platform/core/Vector2.h"

namespace platform {
class RectTransform;
}

namespace Game::OverlayLayout {

// The pieces stand this far in from their edge (sides, top and bottom); it counts
// towards the safe margin, so the texts sit on the margin rather than further in.
inline constexpr platform::Vector2 kSpacing{24, 16};
// The score bar, down from the safe area's top.
inline constexpr float kScoreBarTop = 24, kScoreBarHeight = 26;
// The coin counter under the bar, clear of its percentage, and above the phone's
// row of secondary buttons (it starts 90 below the phone's safe edge, 16 further down).
inline constexpr float kCoinCounterTop = kScoreBarTop + kScoreBarHeight + 6;
inline constexpr float kCoinCounterHeight = 48, kCoinCounterWidth = 200;
// Where the top row's pieces end: what shows under it starts lower.
inline constexpr float kTopRowBottom = kCoinCounterTop + kCoinCounterHeight;

// A rect on `canvas` inset from the screen's edges, for the overlay's pieces.
platform::RectTransform& SafeArea(platform::RectTransform& canvas, const char* name = "Safe area");

}  // namespace Game::OverlayLayout
