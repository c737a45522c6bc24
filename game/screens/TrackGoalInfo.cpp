#include "game/screens/TrackGoalInfo.h"

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Canvas.h"

namespace Game {

void TrackGoalInfo::Show() {
    GetGameObject().SetActive(true);
    movingFor_ = 0.0f;
    fading_ = false;
    if (!canvasGroup) return;
    platform::Tweens::Kill(*canvasGroup);
    canvasGroup->SetAlpha(0.0f);
    platform::Ref<TrackGoalInfo> self = this;
    platform::Tweens::CreateSequence()
        .Append(platform::UITweens::Fade(*canvasGroup, 1.0f, 0.5f))
        .AppendInterval(disableTimout)
        .AppendCallback([self] {
            if (self) self->FadeOut();
        })
        .SetTarget(*canvasGroup);
}

void TrackGoalInfo::Update() {
    if (fading_ || !carMoving) return;
    if (carMoving()) movingFor_ += platform::Time::DeltaTime();
    if (movingFor_ >= movingHold) FadeOut();
}

void TrackGoalInfo::FadeOut() {
    if (fading_) return;
    fading_ = true;
    if (!canvasGroup) {
        GetGameObject().SetActive(false);
        return;
    }
    platform::Tweens::Kill(*canvasGroup);
    platform::Ref<TrackGoalInfo> self = this;
    platform::Tweens::CreateSequence()
        .Append(platform::UITweens::Fade(*canvasGroup, 0.0f, 0.5f))
        .AppendCallback([self] {
            if (self) self->GetGameObject().SetActive(false);
        })
        .SetTarget(*canvasGroup);
}

}  // namespace Game
