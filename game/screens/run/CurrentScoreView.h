#pragma once
// This run's completion, counting up from 0 when the screen opens.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Text;
}

namespace Game {

class CurrentScoreView : public platform::Behaviour {
public:
    platform::Ref<platform::Text> scoreText;
    std::string scoreTextKey = "finish.completion";

    void Start() override;
    static std::string ScoreText(const std::string& label, float fraction);

private:
    std::string label_;
};

}  // namespace Game
