#pragma once
// Easing functions: map linear progress t in [0, 1] to eased progress.
// Back and elastic overshoot outside [0, 1]; every ease maps 0 to 0 and 1 to 1.
#include <string_view>

namespace platform {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

float Evaluate(Ease ease, float t);
// "OutCubic" and the like; false for an unknown name (scene data names its eases).
bool TryParseEase(std::string_view name, Ease& out);

}  // namespace platform
