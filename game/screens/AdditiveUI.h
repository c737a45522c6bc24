#pragma once
// The overlay over a running level: the finish button and its arrow, the
// respawn-at-checkpoint button and its arrow, the progress bar and the mode's
// name. The level controller drives it and listens to its buttons.
#include <functional>

#include "game/level/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace Game {

class ScoreSlider;
class KeyboardHelper;
class RespawnBtn;

class AdditiveUI : public Singleton<AdditiveUI> {
public:
    enum class ArrowType { FINISH = 0, CHECKPOINT = 1 };

    platform::Ref<platform::Button> finishBtn;
    platform::Ref<platform::GameObject> finishBtnArrow;
    platform::Ref<platform::GameObject> respawnBtnArrow;
    platform::Ref<ScoreSlider> scoreSlider;
    platform::Ref<platform::Text> trackNameText;
    platform::Ref<RespawnBtn> respawnOnCheckpointBtn;
    bool requireRespawnButton = false;
    bool doShowKeyboardHelper = false;
    platform::Ref<KeyboardHelper> keyboardHelper;
    // Set by the level controller: whether the player's car has its engine on.
    std::function<bool()> carRunning;

    platform::Event<> onFinishClick;
    platform::Event<> onRespawnOnCheckpointClick;
    // Nothing raises it yet: the missions button comes with the map screen.
    platform::Event<> onMissionsClick;

    void Start() override;

    void ShowArrow(ArrowType arrowType);
    void HideArrow();
    void UpdateCurrentBestScore(const std::string& bestScore, float progressValue, float bestScoreProgressValue);

    // True once the finish button answers (half a second after start).
    bool FinishButtonWired() const { return finishWired_; }

private:
    platform::Routine WireFinishButton();
    platform::Routine WaitForDriving();
    platform::Routine RespawnCooldown();
    bool finishWired_ = false;
};

}  // namespace Game
