#pragma once
// Particle bursts of the track props, kept apart from the interface headers.
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

#include <string>

namespace platform {
class Component;
class GameObject;
class Transform;
}  // namespace platform

namespace Game::Sparks {

// A one-shot burst effect under parent, idle until fired.
platform::Component& Make(platform::Transform& parent, const char* name, platform::Color color, float speed,
                               float size);
void Fire(platform::Component& effect, platform::Vector3 at, int count);

// The text of a 3D label on the object, when it has one; false otherwise.
bool SetLabel(platform::GameObject& object, std::string text);
// Adds a 3D label (character size in metres) to the object.
void AddLabel(platform::GameObject& object, float characterSize, platform::Color color);

}  // namespace Game::Sparks
