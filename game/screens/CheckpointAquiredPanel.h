#pragma once
// The short notice the player gets on passing a checkpoint: a chime and a
// quick flash of the text.
#include <memory>

#include "game/level/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace platform {
class AudioClip;
class AudioSource;
class CanvasGroup;
class RectTransform;
}  // namespace platform

namespace Game {

class CheckpointAquiredPanel : public Singleton<CheckpointAquiredPanel> {
public:
    static constexpr float kFadeIn = 0.1f;
    static constexpr float kFadeOut = 0.4f;

    platform::Ref<platform::CanvasGroup> canvasGroup;
    platform::Ref<platform::AudioSource> sound;

    // Chime, alpha 0, up to 1 over kFadeIn, then down to 0 over kFadeOut.
    void Show();

    // The notice under `parent`, hidden (alpha 0), with its sound.
    static CheckpointAquiredPanel& Build(platform::RectTransform& parent);
    // A rising two-note chime, made in code (a new clip per call).
    static std::shared_ptr<platform::AudioClip> ChimeClip();

private:
    platform::Tween fade_;
};

}  // namespace Game
