#pragma once

namespace platform { class World; }

namespace crumple {

// The first scene until the loading scene exists: a clear screen and a clock.
void RegisterBootScene(platform::World& world);

}  // namespace crumple
