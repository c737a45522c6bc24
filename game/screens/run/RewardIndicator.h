#pragma once
// An in-level bonus indicator: a value line and a mark shown when the
// indicator's state flips. The rewards controller reads IsCompleted.
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace Game {

class RewardIndicator : public platform::Behaviour {
public:
    platform::Ref<platform::Text> ValueText;
    platform::Ref<platform::GameObject> Checkmark;
    bool IsCompleted = false;

protected:
    void SetText(const std::string& text);
    void ShowCheckmark(bool shown);
};

}  // namespace Game
