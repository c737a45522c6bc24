#include "game/screens/CheckpointAquiredPanel.h"

#include <cmath>
#include <vector>

#include "game/screens/UIKit.h"
#include "platform/audio/Audio.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Canvas.h"

namespace Game {

using namespace platform;

void CheckpointAquiredPanel::Show() {
    if (sound) sound->Play();
    if (!canvasGroup) return;
    // A second checkpoint soon after starts the flash again.
    fade_.Kill();
    // Off the screen (for scripted players too) whenever it is faded out.
    GameObject& notice = canvasGroup->GetGameObject();
    notice.SetActive(true);
    canvasGroup->SetAlpha(0.0f);
    const Ref<CheckpointAquiredPanel> self(this);
    fade_ = UITweens::Fade(*canvasGroup, 1.0f, kFadeIn).OnComplete([self] {
        if (!self || !self->canvasGroup) return;
        self->fade_ = UITweens::Fade(*self->canvasGroup, 0.0f, kFadeOut).OnComplete([self] {
            if (self && self->canvasGroup) self->canvasGroup->GetGameObject().SetActive(false);
        });
    });
}

CheckpointAquiredPanel& CheckpointAquiredPanel::Build(RectTransform& parent) {
    RectTransform& holder = CreateUIObject("Checkpoint notice", &parent);
    holder.StretchToParent();
    Image& back = UIKit::Panel(holder, "Notice", Color(0.06f, 0.3f, 0.4f, 0.85f));
    back.raycastTarget = false;
    UIKit::Place(back.GetRectTransform(), {0.5f, 0.5f}, {0, 170}, {560, 96});
    UIKit::Label(back.GetRectTransform(), "Text", "overlay.checkpoint", 52, TextAnchor::MiddleCenter,
                 Color(0.75f, 0.97f, 1.0f));
    auto& group = back.GetGameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    group.blocksRaycasts = false;
    group.SetAlpha(0.0f);
    back.GetGameObject().SetActive(false);
    GameObject& go = holder.GetGameObject();
    auto& source = go.AddComponent<AudioSource>();
    source.clip = ChimeClip();
    source.playOnAwake = false;
    source.volume = 0.6f;
    auto& panel = go.AddComponent<CheckpointAquiredPanel>();
    panel.canvasGroup = &group;
    panel.sound = &source;
    return panel;
}

std::shared_ptr<AudioClip> CheckpointAquiredPanel::ChimeClip() {
    const int rate = 22050;
    // Two bell-like notes a fifth apart, the second starting as the first rings out.
    struct Note {
        float start, frequency;
    } notes[] = {{0.0f, 880.0f}, {0.09f, 1318.5f}};
    const float length = 0.45f;
    std::vector<float> s(static_cast<std::size_t>(rate * length), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0.0f;
        for (const Note& n : notes) {
            const float u = t - n.start;
            if (u < 0.0f) continue;
            const float attack = Mathf::Clamp01(u / 0.004f);
            const float w = 2.0f * Mathf::PI * n.frequency * u;
            v += attack * std::exp(-u * 9.0f) * (std::sin(w) + 0.3f * std::sin(2.0f * w) + 0.1f * std::sin(3.0f * w));
        }
        // Fade the tail so the clip ends on silence.
        const float tail = Mathf::Clamp01((length - t) / 0.05f);
        s[i] = 0.3f * v * tail;
    }
    return AudioClip::Create("Checkpoint chime", 1, rate, std::move(s));
}

}  // namespace Game
