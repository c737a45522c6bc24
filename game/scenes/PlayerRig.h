#pragma once
// The player's side of a driving scene: the PlayerController with its input,
// the chase-camera rig with its views, and a GameController.
namespace platform {
class Transform;
}

namespace Game {

struct PlayerRig {
    // `start` is the spawn point; it is tagged "Respawn".
    static void Build(platform::Transform& start);
};

}  // namespace Game
