#pragma once
namespace platform {
class World;
}

namespace crumple {

// "UIShowcase": buttons, toggles, a slider, a scrolling list, fills, tweens,
// English and Russian text and a sprite inside text, on one screen.
void RegisterUIShowcaseScene(platform::World& world);
void BuildUIShowcase();

}  // namespace crumple
