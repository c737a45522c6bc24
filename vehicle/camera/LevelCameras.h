#pragma once
// The cinematic cameras of a level, from the "cameras" list of its file in
// content/levels: each a trigger box across the road that hands the view to
// a fixed camera beside it for a few seconds.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/storage/Json.h"

namespace Game {

struct LevelCamera {
    platform::Vector3 trigger;               // centre of the trigger box
    platform::Vector3 size{16.0f, 5.0f, 2.0f};  // its extent
    platform::Vector3 position;              // where the camera stands
    float hold = 3.0f;                       // seconds it keeps the view
    float fov = 45.0f;
};

struct LevelCameras {
    // The list, empty without "cameras"; nullopt (errors naming file and field) when bad.
    static std::optional<std::vector<LevelCamera>> FromJson(const platform::JsonValue& level, const std::string& source,
                                                            std::vector<std::string>* errors = nullptr);
    // Builds the level's cameras into the scene being built, handing over from
    // the scene's chase camera; `onTakeOver` runs when one takes the view.
    // Returns how many were built (none for a bad list, logged).
    static int Build(std::string_view scene, std::function<void()> onTakeOver = {});
};

}  // namespace Game
