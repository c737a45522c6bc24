#pragma once
// The zone of a level where a car that fell short of the container jump ends
// up: the player's car entering it records the failure in the saved progress,
// which the guide in the garage reads. From "containerJumpFail" in the
// level's file: {"trigger": [x, y, z], "size": [x, y, z]}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/storage/Json.h"

namespace platform {
class Collider;
}

namespace Game {

struct ContainerJumpZone {
    platform::Vector3 trigger;  // centre of the box
    platform::Vector3 size;     // its extent
};

class ContainerJumpFailTrigger : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider& other) override;
    // Whether a collider belongs to the player's car (a rival's failure is not the player's).
    static bool IsPlayersCar(const platform::Collider& collider);
};

struct ContainerJumpFail {
    // The zone of a level file; nullopt without one; with errors (naming
    // file and field) in *ok = false when the entry is bad.
    static std::optional<ContainerJumpZone> FromJson(const platform::JsonValue& level, const std::string& source,
                                                     bool* ok = nullptr, std::vector<std::string>* errors = nullptr);
    // Builds the zone of content/levels/<scene>.json into the current scene;
    // false when the level has none (or no file).
    static bool Build(std::string_view scene);
};

}  // namespace Game
