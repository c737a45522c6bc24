#pragma once
// A line that tells the player when progress is not safe: a damaged save that
// was rebuilt, a data folder that cannot be written, saves that keep failing.
// Hidden while all is well; checked again every second, since a disk can fill
// during a session.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/storage/Preferences.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace Game {

class SaveStateNotice : public platform::Behaviour {
public:
    platform::Ref<platform::Text> text;
    platform::Ref<platform::GameObject> panel;

    void Start() override;
    void Update() override;

    // The translation key and its argument for a store state; empty while all is well.
    static std::string KeyFor(platform::Preferences::State state);
    // A hidden notice along the bottom of `root`.
    static SaveStateNotice& Build(platform::RectTransform& root);

private:
    void Refresh();
    float sinceCheck_ = 0.0f;
    std::string shownKey_;
};

}  // namespace Game
