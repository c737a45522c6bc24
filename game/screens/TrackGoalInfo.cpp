#include "game/screens/TrackGoalInfo.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Canvas.h"

namespace Game {

void TrackGoalInfo::Show() {
    GetGameObject().SetActive(true);
    if (!canvasGroup) return;
    platform::Tweens::Kill(*canvasGroup);
    canvasGroup->SetAlpha(0.0f);
    platform::Ref<TrackGoalInfo> self = this;
    platform::Tweens::CreateSequence()
        .Append(platform::UITweens::Fade(*canvasGroup, 1.0f, 0.5f))
        .AppendInterval(disableTimout)
        .Append(platform::UITweens::Fade(*canvasGroup, 0.0f, 1.0f))
        .AppendCallback([self] {
            if (self) self->GetGameObject().SetActive(false);
        })
        .SetTarget(*canvasGroup);
}

}  // namespace Game
