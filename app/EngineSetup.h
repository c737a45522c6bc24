#pragma once
namespace platform {
class World;
struct CommandLineOptions;
}

namespace crumple {

// Adds the renderer, audio, input and developer overlay to the world: the GL,
// OpenAL and SDL backends with a window, the null and scripted ones headless.
void AddEngineSystems(platform::World& world, const platform::CommandLineOptions& options);

}  // namespace crumple
