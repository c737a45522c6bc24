#pragma once
// Tween targets on UI elements. Each is bound to its element: destroying the
// element kills the tween, and Tweens::Kill(element) stops it.
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

class RectTransform;
class CanvasGroup;
class Graphic;
class Image;
class ScrollRect;

struct UITweens {
    static Tween AnchorPos(RectTransform& rt, Vector2 to, float duration);
    static Tween Size(RectTransform& rt, Vector2 sizeDeltaTo, float duration);
    static Tween Fade(CanvasGroup& group, float alphaTo, float duration);
    // Images and texts.
    static Tween Fade(Graphic& graphic, float alphaTo, float duration);
    static Tween ColorTo(Graphic& graphic, Color to, float duration);
    static Tween FillAmount(Image& image, float to, float duration);
    static Tween NormalizedPos(ScrollRect& scroll, Vector2 to, float duration);
    static Tween VerticalNormalizedPos(ScrollRect& scroll, float to, float duration);
};

}  // namespace platform
