#pragma once
// Pictures of the levels for the map: each drawn by the game from its level
// (the place without cars, from behind the start line), once, and kept as a
// PNG in the data folder under a name that carries a fingerprint of the
// level's file and its theme: a changed level gets a new picture.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/MapConfig.h"
#include "platform/core/Event.h"
#include "platform/core/Rect.h"
#include "platform/scene/Component.h"

namespace platform {
class Camera;
class GameObject;
class RectTransform;
class Texture;
}  // namespace platform

namespace Game {

class LevelPictures {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 144;
    static constexpr const char* kFolder = "level_pictures";

    // Hex FNV-1a of the level's file and of its theme's file; empty when the
    // level file cannot be read.
    static std::string Fingerprint(std::string_view scene);
    // <data>/level_pictures/<scene>-<fingerprint>.png; empty without a fingerprint.
    static std::filesystem::path CachePath(std::string_view scene);
    // The cached picture for the level as it is now; null when there is none
    // (never drawn, or the level changed since). Kept in memory for the process.
    static std::shared_ptr<platform::Texture> Cached(std::string_view scene);
    static bool IsCached(std::string_view scene);
    // Writes the picture (RGBA rows bottom to top, kWidth x kHeight) and
    // removes the level's pictures of earlier versions. False (logged) on failure.
    static bool Store(std::string_view scene, const std::vector<std::uint8_t>& rgba);
    // Whether this run can draw pictures: a renderer that draws (not headless).
    static bool CanDraw();

    // The part `from` of an RGBA image (bottom-up), box-filtered down (or
    // stretched up) to dw x dh.
    static std::vector<std::uint8_t> Resample(const std::vector<std::uint8_t>& rgba, int width, int height,
                                              platform::Rect from, int dw, int dh);
    // Forgets the pictures kept in memory (tests).
    static void ForgetLoaded();
};

// Draws the missing pictures one level at a time in a small view of the
// screen while the map is open, then saves them. Levels are asked for with
// Request; each answer comes through its callback (null when it cannot be
// drawn: no renderer, no level file).
class LevelPictureStudio : public platform::Behaviour {
public:
    using Done = std::function<void(std::shared_ptr<platform::Texture>)>;

    // Where on the screen the view is drawn: nothing of the UI may cover it.
    // Without one, a corner of the screen.
    platform::Ref<platform::RectTransform> viewArea;
    // Raised with (drawn, total) after each picture.
    platform::Event<int, int> progress;

    void Request(const Level& level, Done done);
    int Pending() const { return static_cast<int>(queue_.size()); }
    int Total() const { return total_; }
    bool Busy() const { return !queue_.empty(); }
    // Drops what is left to draw and clears the view now (the map is being left).
    void Stop();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Job {
        Level level;
        Done done;
    };
    void BuildStage(const Job& job);
    void ClearStage();
    void Capture();
    void Finish(std::shared_ptr<platform::Texture> picture);

    std::vector<Job> queue_;
    std::vector<platform::Ref<platform::GameObject>> stage_;
    platform::Ref<platform::Camera> camera_;
    std::int64_t builtAtFrame_ = -1;
    bool captured_ = false;
    std::vector<std::uint8_t> pixels_;
    int total_ = 0, drawn_ = 0;
    double startedAt_ = -1.0;  // real time of the first picture, for the log
    platform::SubscriptionId frameSub_ = 0;
};

}  // namespace Game
