#include "kit/GameReadyHolder.h"

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace RuvuveroderadUra {

bool GameReadyHolder::IsReady() { return ready_; }

GameReadyHolder& GameReadyHolder::Install() {
    ready_ = false;
    auto& o = platform::GameObject::Create("Game ready holder");
    return o.AddComponent<GameReadyHolder>();
}

void GameReadyHolder::OnEnable() { platform::Object::DontDestroyOnLoad(&GetGameObject()); }

void GameReadyHolder::Call() {
    if (called) return;
    called = true;
    ready_ = true;
    platform::Log::Info("[GameReadyHolder] the game is ready");
    onReady.Invoke();
    StartRoutine(DestroyLater());
}

platform::Routine GameReadyHolder::DestroyLater() {
    // Real time: the screen that released it may have frozen the game.
    co_await platform::WaitForSecondsRealtime(destroyDelay);
    platform::Object::Destroy(&GetGameObject());
}

void GameReadyActivator::Start() {
    if (auto* holder = platform::FindObjectOfType<GameReadyHolder>()) holder->Call();
}

}  // namespace RuvuveroderadUra
