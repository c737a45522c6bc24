#include "vehicle/ui/ButtonManager.h"

#include <set>

#include "platform/scene/GameObject.h"
#include "platform/ui/UISystem.h"
#include "vehicle/ui/ButtonCustom.h"

namespace Velk {

using platform::Vector2;

ButtonCustom* ButtonManager::ButtonAt(Vector2 position) {
    auto* ui = platform::UISystem::Find();
    if (!ui) return nullptr;
    for (const auto& hit : ui->RaycastAll(position))
        for (platform::GameObject* o = hit.gameObject; o; o = o->ParentObject())
            if (auto* b = o->GetComponent<ButtonCustom>(); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

ButtonCustom* ButtonManager::Held(int id) const {
    auto it = activeTouches_.find(id);
    return it == activeTouches_.end() ? nullptr : it->second.currentButton.Get();
}

void ButtonManager::Switch(TouchState& state, ButtonCustom* next) {
    ButtonCustom* current = state.currentButton.Get();
    if (current == next) return;
    if (current) {
        current->RaiseExit();
        current->RaiseUp();
    }
    // The exit callbacks may have destroyed the next control.
    state.currentButton = next;
    if (ButtonCustom* n = state.currentButton.Get()) {
        n->RaiseEnter();
        n->RaiseDown();
    }
}

void ButtonManager::PointerDown(int id, Vector2 position) {
    // A down for a pointer already held (a lost up) starts it afresh.
    if (activeTouches_.count(id)) PointerUp(id);
    TouchState& state = activeTouches_[id];
    state.position = position;
    Switch(state, ButtonAt(position));
}

void ButtonManager::PointerMove(int id, Vector2 position) {
    auto it = activeTouches_.find(id);
    if (it == activeTouches_.end()) return;
    it->second.position = position;
    Switch(it->second, ButtonAt(position));
}

void ButtonManager::PointerUp(int id) {
    auto it = activeTouches_.find(id);
    if (it == activeTouches_.end()) return;
    platform::Ref<ButtonCustom> held = it->second.currentButton;
    activeTouches_.erase(it);
    if (ButtonCustom* b = held.Get()) {
        b->RaiseUp();
        b->RaiseExit();
    }
}

void ButtonManager::ReleaseAll() {
    while (!activeTouches_.empty()) PointerUp(activeTouches_.begin()->first);
}

void ButtonManager::OnDisable() { ReleaseAll(); }

void ButtonManager::Update() {
    source_.PollSequence(samples_);
    for (const auto& state : samples_) {
        std::set<int> seen;
        for (const platform::PointerSample& s : state) {
            seen.insert(s.id);
            const bool known = activeTouches_.count(s.id) > 0;
            if (s.pressed && !known) PointerDown(s.id, s.position);
            else if (s.pressed) PointerMove(s.id, s.position);
            else if (known) PointerUp(s.id);
        }
        std::vector<int> gone;
        for (const auto& [id, st] : activeTouches_)
            if (!seen.count(id)) gone.push_back(id);
        for (int id : gone) PointerUp(id);
    }
    // A control that was hidden under a finger (its scheme switched off) lets go.
    std::vector<int> hidden;
    for (const auto& [id, st] : activeTouches_)
        if (st.currentButton && !st.currentButton->IsActiveAndEnabled()) hidden.push_back(id);
    for (int id : hidden) {
        TouchState& st = activeTouches_[id];
        platform::Ref<ButtonCustom> b = st.currentButton;
        st.currentButton = nullptr;
        if (b) {
            b->RaiseExit();
            b->RaiseUp();
        }
    }
}

}  // namespace Velk
