#pragma once
namespace platform {
class World;
class Window;
class RenderSystem;
struct CommandLineOptions;
}

namespace crumple {

// Adds the renderer, audio, input and developer overlay to the world: the GL,
// OpenAL and SDL backends with a window, the null and scripted ones headless.
void AddEngineSystems(platform::World& world, const platform::CommandLineOptions& options);

// Back in the foreground, the renderer checks its GPU context before the next
// frame and makes its objects again if the context was lost.
void CheckRenderingOnForeground(platform::Window& window, platform::RenderSystem& render);

}  // namespace crumple
