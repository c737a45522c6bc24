#pragma once
// Helpers over the scene hierarchy.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Velk {

struct OtherExtentions {
    // Switches the whole object carrying the component, not just the component.
    static void SetActive(platform::Component& component, bool value) { component.GetGameObject().SetActive(value); }
    static void SetActive(platform::Component* component, bool value) {
        if (component) SetActive(*component, value);
    }
};

struct TransformExtensions {
    // Keeps x, moves the anchored position to y.
    static void SetAnchoredY(platform::RectTransform& rect, float y) {
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
    }

    // True when p is t's parent or any further ancestor; t is never its own parent.
    static bool CheckParent(const platform::Transform& t, const platform::Transform& p) {
        for (const platform::Transform* a = t.Parent(); a; a = a->Parent())
            if (a == &p) return true;
        return false;
    }
    static bool CheckParent(const platform::Transform* t, const platform::Transform* p) {
        return t && p && CheckParent(*t, *p);
    }

    // The T on t's ancestors that sits nearest the root; t itself is not looked
    // at. Null when no ancestor carries one. Inactive ancestors count.
    template <typename T>
    static T* GetTopmostParentComponent(const platform::Transform& t) {
        T* found = nullptr;
        for (const platform::Transform* a = t.Parent(); a; a = a->Parent())
            if (T* c = a->GetGameObject().GetComponent<T>()) found = c;
        return found;
    }
    template <typename T>
    static T* GetTopmostParentComponent(const platform::Transform* t) {
        return t ? GetTopmostParentComponent<T>(*t) : nullptr;
    }
};

}  // namespace Velk
