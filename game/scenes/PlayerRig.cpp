#include "game/scenes/PlayerRig.h"

#include "platform/physics/Layers.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/GameController.h"
#include "vehicle/PlayerController.h"
#include "vehicle/camera/CameraController.h"

namespace Game {

using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;
using Velk::CameraPreset;

namespace {

// Marker objects under the camera holder: the view's pose for the smallest
// and the largest car. The rig reads and removes them when it wakes.
void Markers(CameraPreset& p, Transform& holder, Vector3 minPos, float minPitch, Vector3 maxPos, float maxPitch) {
    auto& min = GameObject::Create(p.PresetName + " min", &holder);
    min.GetTransform().SetLocalPosition(minPos);
    min.GetTransform().SetLocalRotation(Quaternion::Euler(minPitch, 0, 0));
    auto& max = GameObject::Create(p.PresetName + " max", &holder);
    max.GetTransform().SetLocalPosition(maxPos);
    max.GetTransform().SetLocalRotation(Quaternion::Euler(maxPitch, 0, 0));
    // The preset keeps plain pointers to these transforms, so the markers must stay alive until
    // the rig has read them.
    p.MinCameraLocalPosition = &min.GetTransform();
    p.MaxCameraLocalPosition = &max.GetTransform();
}

// A third-person view that follows the car's turns and keeps clear of walls.
CameraPreset Chase(const char* name, Transform& holder, Vector3 minPos, float minPitch, Vector3 maxPos,
                   float maxPitch) {
    CameraPreset p;
    p.PresetName = name;
    p.EnableRotation = true;
    p.CheckObstacles = true;
    p.EnableGForceOffset = true;
    Markers(p, holder, minPos, minPitch, maxPos, maxPitch);
    return p;
}

std::vector<CameraPreset> Views(Transform& holder) {
    // Nearer the roof line; the distance comes from each car's bounds.
    CameraPreset chase = Chase("Chase", holder, {0, 1.4f, -6.2f}, 7, {0, 7, -30}, 12);
    chase.VelocityMultiplier = 2.0f;
    chase.FrameShare = 0.75f;
    CameraPreset far = Chase("Far chase", holder, {0, 2.6f, -9}, 11, {0, 10, -42}, 14);
    far.StandardFOV = 55;
    far.FrameShare = 0.55f;

    CameraPreset cockpit;
    cockpit.PresetName = "Cockpit";
    cockpit.IsFirstPerson = true;
    cockpit.EnableRotation = true;
    cockpit.EnableShake = false;
    cockpit.StandardFOV = 65;
    cockpit.BoostFOV = 80;
    cockpit.SpeedFOVOffset = 15;

    CameraPreset high = Chase("High", holder, {0, 12, -11}, 45, {0, 30, -30}, 45);
    high.CheckObstacles = false;
    high.EnableGForceOffset = false;
    high.OnlyYRotation = true;
    high.EnableShake = false;
    high.SpeedFOVOffset = 10;
    return {chase, far, cockpit, high};
}

}  // namespace

// The GameController keeps a pointer to `start`, so its object must live as long as the scene
// does.
void PlayerRig::Build(Transform& start) {
    start.GetGameObject().SetTag("Respawn");

    auto& player = GameObject::Create("PlayerController");
    auto& controller = player.AddComponent<Velk::PlayerController>();
    auto& inputObject = GameObject::Create("Input", &player.GetTransform());
    auto& input = inputObject.AddComponent<Velk::CarControllerInput>();
    // Named bindings: keyboard and game controller alike, D-pad included.
    input.UseBindingsFromInputManager = true;

    auto& rig = GameObject::Create("Camera rig");
    rig.GetTransform().SetPositionAndRotation(start.Position(), start.Rotation());
    // Yaw and pitch get a transform each, pitch nested in yaw, so turning sideways never tilts the
    // horizon and pitch acts about the already turned axis.
    auto& yaw = GameObject::Create("HorizontalRotation", &rig.GetTransform());
    auto& pitch = GameObject::Create("VerticalRotation", &yaw.GetTransform());
    auto& holder = GameObject::Create("Camera holder", &pitch.GetTransform());
    auto& cameraObject = GameObject::Create("Main Camera", &holder.GetTransform());
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 1500.0f;

    auto& chase = rig.AddComponent<Velk::CameraController>();
    chase.UserControl = &input;
    chase.HorizontalRotation = &yaw.GetTransform();
    chase.VerticalRotation = &pitch.GetTransform();
    chase.CameraParentTransform = &holder.GetTransform();
    chase.MainCamera = &camera;
    // Views parents its markers to the holder, so the holder must exist by now.
    chase.CameraPresets = Views(holder.GetTransform());
    chase.ObstacleMask = platform::Layers::GetMask({"Default", "Ground"});

    // The input is listed ahead of the camera, which reads it through UserControl.
    controller.InitializeObjects = {&input, &chase};

    auto& game = GameObject::Create("GameController");
    game.SetTag("GameController");
    game.AddComponent<Velk::GameController>().StartPositions = {&start};
}

}  // namespace Game
