#pragma once
// The scenes around a level: the loading screen, the start screen, the
// in-level overlay and the finish screen.
namespace platform {
class World;
}

namespace Game {

struct FlowScenes {
    static constexpr const char* Loading = "Loading";
    static constexpr const char* StartScreen = "StartScreen";
    static constexpr const char* Overlay = "Overlay";
    static constexpr const char* Finish = "Finish";
    static constexpr const char* FirstCarName = "Velk86_Stock";

    static void RegisterLoading(platform::World& world);
    static void RegisterOthers(platform::World& world);

    static void BuildLoading();
    static void BuildStartScreen();
    static void BuildOverlay();
    static void BuildFinish();
};

}  // namespace Game
