#pragma once

namespace platform { class World; }

namespace crumple {

// A bare scene to open by name (--scene Boot): a clear screen that logs its start.
void RegisterBootScene(platform::World& world);

}  // namespace crumple
