/*
 * Registers a scene named Boot whose builder, passed as a callback, makes one object with a
 * behaviour that logs a line from Start; the scene holds no other state.
 */
#include "BootScene.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"

namespace crumple {

namespace {
class BootClock final : public platform::Behaviour {
public:
    void Start() override { platform::Log::Info("Boot scene started"); }
};
}  // namespace

void RegisterBootScene(platform::World& world) {
    world.RegisterScene({"Boot", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {
                             auto& root = platform::GameObject::Create("Boot");
                             root.AddComponent<BootClock>();
                         }});
}

}  // namespace crumple
