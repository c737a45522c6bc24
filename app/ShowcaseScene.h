#pragma once
namespace platform {
class World;
}

namespace crumple {

// "Showcase": what the renderer and audio can do, in one small scene.
void RegisterShowcaseScene(platform::World& world);
// Builds the showcase into the scene being loaded (tests call it directly).
void BuildShowcase();

}  // namespace crumple
