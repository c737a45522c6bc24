#pragma once
#include <functional>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace platform {

// A factory for an object hierarchy (a car, a coin, a list row). The builder
// adds children and components to the root it is given; every Awake and
// OnEnable runs after the builder returns, so components can find each other.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;

    bool IsValid() const { return static_cast<bool>(build); }
};

// The root is created at the pose (world space), under `parent` when given.
GameObject& Instantiate(const Template& templ, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// At the parent's origin (or the world origin), keeping the template's local pose.
GameObject& Instantiate(const Template& templ, Transform* parent = nullptr);

}  // namespace platform
