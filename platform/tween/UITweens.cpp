/*
 * Tweens for properties of UI elements. The factories differ in the getter and setter they hand to
 * ValueTween, which turns the pair into the capture and apply closures of Tweens::Make; from there
 * the TweenSystem plays them. A new tween does not stop an older one on the same property: while
 * both run on the system's list, the one added later writes last.
 */
#include "platform/tween/UITweens.h"

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace platform {

namespace {
// A tween of a value of type V on a target T read by get and written by set.
template <typename V, typename T, typename Get, typename Set>
Tween ValueTween(T& target, V to, float duration, Get get, Set set) {
    // Both closures go through this handle and do nothing when it yields null, so neither touches
    // a destroyed element.
    Ref<T> ref(target);
    auto from = std::make_shared<V>();
    return Tweens::Make(
        &target, duration,
        [ref, from, get] {
            if (T* t = ref.Get()) *from = get(*t);
        },
        [ref, from, to, set](float e) {
            // Needs +, - and scaling by a float from V. Progress is not clamped: from 0.2 to 1
            // gives 0.6 at e = 0.5 and 1.08 at e = 1.1.
            if (T* t = ref.Get()) set(*t, *from + (to - *from) * e);
        });
}
}  // namespace

Tween UITweens::AnchorPos(RectTransform& rt, Vector2 to, float duration) {
    return ValueTween(rt, to, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
                      [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); });
}
Tween UITweens::Size(RectTransform& rt, Vector2 to, float duration) {
    return ValueTween(rt, to, duration, [](RectTransform& r) { return r.SizeDelta(); },
                      [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); });
}
// SetAlpha clamps to 0..1, so an overshooting ease flattens out at the limit instead of passing
// it.
Tween UITweens::Fade(CanvasGroup& group, float to, float duration) {
    return ValueTween(group, to, duration, [](CanvasGroup& g) { return g.Alpha(); },
                      [](CanvasGroup& g, float v) { g.SetAlpha(v); });
}
Tween UITweens::Fade(Graphic& graphic, float to, float duration) {
    return ValueTween(graphic, to, duration, [](Graphic& g) { return g.Alpha(); },
                      [](Graphic& g, float v) { g.SetAlpha(v); });
}
Tween UITweens::ColorTo(Graphic& graphic, Color to, float duration) {
    return ValueTween(graphic, to, duration, [](Graphic& g) { return g.Tint(); },
                      [](Graphic& g, Color v) { g.SetColor(v); });
}
Tween UITweens::FillAmount(Image& image, float to, float duration) {
    return ValueTween(image, to, duration, [](Image& i) { return i.FillAmount(); },
                      [](Image& i, float v) { i.SetFillAmount(v); });
}
Tween UITweens::NormalizedPos(ScrollRect& scroll, Vector2 to, float duration) {
    return ValueTween(scroll, to, duration, [](ScrollRect& s) { return s.NormalizedPosition(); },
                      [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); });
}
// Drives the vertical position through its own getter and setter, so no horizontal value is
// captured or written back by this tween.
Tween UITweens::VerticalNormalizedPos(ScrollRect& scroll, float to, float duration) {
    return ValueTween(scroll, to, duration, [](ScrollRect& s) { return s.VerticalNormalizedPosition(); },
                      [](ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); });
}

}  // namespace platform
