/*
 * Gives controls their interaction state and look, and builds buttons, toggles, toggle groups and
 * sliders on top. Pointer events set the hover and press flags, CurrentState ranks them, and
 * ApplyTransition turns the state into a tint or scale; LateUpdate repeats this each frame and
 * advances the running fade. Toggle and Slider funnel their changes through one method that stores
 * the value, updates the visuals and then notifies, so listeners see the finished state. A
 * ToggleGroup holds references to its toggles and switches the others off when one comes on.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// -------------------------------------------------------------- selectable

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableOf(GetGameObject()); }

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    // A press does not outlive the disabling, so the control does not come back looking pressed.
    // The hover flag stays.
    if (!v) pressed_ = false;
    ApplyTransition();
}

// The order ranks the states: disabled hides a press, and a press hides the hover.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake() {
    RectOf(GetGameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // Makes the next tint snap, so a control appears in its colour instead of fading to it.
    tinted_ = false;
    ApplyTransition();
}

void Selectable::OnDisable() {
    // Cleared before the transition is applied, which also undoes a press scale still in place.
    hovered_ = pressed_ = false;
    tinted_ = false;
    ApplyTransition();
}

void Selectable::LateUpdate() {
    ApplyTransition();  // canvas groups may change interactability
    AdvanceFade(Time::UnscaledDeltaTime());  // menus fade while the game is paused
}

void Selectable::AdvanceFade(float dt) {
    Graphic* g = targetGraphic.Get();
    if (!fading_ || !g) return;
    // A negative or non-finite time counts as zero, so the fade can't run backwards or turn into
    // NaN.
    fadeElapsed_ += std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
    const float d = colors.fadeDuration;
    // With a duration of 0.1, an elapsed 0.025 gives 0.25. A zero, negative or non-finite duration
    // finishes at once.
    const float t = d > 0.0f && std::isfinite(d) ? Mathf::Clamp01(fadeElapsed_ / d) : 1.0f;
    g->transitionTint = Color::Lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1.0f) fading_ = false;
}

// Can be called at any time and as often as needed: a fade restarts only when the wanted colour
// changes, and the scale is touched only when the press state flips.
void Selectable::ApplyTransition() {
    const State s = CurrentState();
    Graphic* g = targetGraphic.Get();
    if (transition == Transition::ColorTint && g) {
        const Color want = s == State::Normal        ? colors.normalColor
                           : s == State::Highlighted ? colors.highlightedColor
                           : s == State::Pressed     ? colors.pressedColor
                                                     : colors.disabledColor;
        // The first tint and changes into or out of the disabled state skip the fade.
        const bool snap = !tinted_ || s == State::Disabled || shown_ == State::Disabled;
        if (snap) {
            g->transitionTint = want;
            fading_ = false;
        } else if (!(want == fadeTo_)) {
            // Starts from the tint now shown, so a fade cut short by a new state goes on without a
            // jump.
            fadeFrom_ = g->transitionTint;
            fadeTo_ = want;
            fadeElapsed_ = 0.0f;
            fading_ = true;
            AdvanceFade(0.0f);  // a zero duration lands now
        }
        // Recorded after a snap too, since the next call compares against it to tell whether the
        // colour has changed.
        fadeTo_ = want;
        shown_ = s;
        tinted_ = true;
    } else if (g) {
        g->transitionTint = Color::white;
        fading_ = false;
    }
    if (transition == Transition::Scale) {
        // Scales the target (or this object) while pressed, back when released.
        Transform& t = g ? g->GetTransform() : GetTransform();
        const bool want = s == State::Pressed;
        if (want != scaled_) {
            // The factor multiplies the current scale, so a scale set by other code survives: 0.9
            // on press, 1 / 0.9 on release. The pressed scale must stay the same between the two
            // for them to cancel out.
            float k = want ? pressedScale : 1.0f / pressedScale;
            // A pressed scale of zero fails here both ways, as 0 and as infinity, so neither press
            // nor release changes the size.
            if (!(k > 0.0f) || !std::isfinite(k)) k = 1.0f;
            t.SetLocalScale(t.LocalScale() * k);
            scaled_ = want;
        }
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTransition();
}
void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTransition();
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Not tied to interactability, so a release gets through even if the control was disabled
    // during the press.
    pressed_ = false;
    ApplyTransition();
}

// ------------------------------------------------------------------ button

void Button::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) onPointerDown.Invoke(e);
}
void Button::OnPointerUp(PointerEventData& e) {
    // Read before the base class clears it. A release without an accepted press, or after
    // SetInteractable(false), raises no event.
    const bool wasPressed = pressed_;
    Selectable::OnPointerUp(e);
    if (wasPressed) onPointerUp.Invoke(e);
}
void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::Press() {
    // Clicks and direct calls from code pass the same test.
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

// ------------------------------------------------------------ toggle group

void ToggleGroup::Register(Toggle& t) {
    for (auto& r : toggles_)
        if (r.Get() == &t) return;
    toggles_.emplace_back(&t);
}
void ToggleGroup::Unregister(Toggle& t) {
    // Takes the chance to drop empty references as well.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}
void ToggleGroup::NotifyOn(Toggle& on) {
    // Apply runs listeners that may add or remove toggles, so the loop walks a copy and tests each
    // reference again.
    auto copy = toggles_;
    for (auto& r : copy)
        if (r && r.Get() != &on && r->IsOn()) r->Apply(false, true);
}
bool ToggleGroup::AnyOn() const { return ActiveToggle() != nullptr; }
// If several are on, the first one registered wins.
Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& r : toggles_)
        if (r && r->IsOn()) return r.Get();
    return nullptr;
}
// Goes through Apply, not Set, so it also clears a group that does not allow switching off.
void ToggleGroup::SetAllOff() {
    auto copy = toggles_;
    for (auto& r : copy)
        if (r && r->IsOn()) r->Apply(false, true);
}

// ------------------------------------------------------------------ toggle

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // A group that needs one toggle on keeps its last one on.
    if (!on && isOn_)
        if (ToggleGroup* g = group_.Get(); g && !g->allowSwitchOff) {
            // The refused change still refreshes the graphic, so it matches the unchanged value.
            ShowGraphic();
            return;
        }
    Apply(on, notify);
}

void Toggle::Apply(bool on, bool notify) {
    if (on == isOn_) {
        ShowGraphic();
        return;
    }
    isOn_ = on;
    ShowGraphic();
    // The value is already stored here, so when the others switch off and notify, their listeners
    // find this toggle on. Its own event comes last.
    if (on)
        if (ToggleGroup* g = group_.Get()) g->NotifyOn(*this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        // A toggle that joins while on turns the group's other toggles off.
        if (isOn_) group->NotifyOn(*this);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

// ------------------------------------------------------------------ slider

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    // Setting the value again clamps it to the new range: raising the minimum to 0.5 moves a value
    // of 0.2 to 0.5 and notifies.
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
    // An empty range has no fraction to compute, so it reads as 0.
    if (Mathf::Approximately(min_, max_)) return 0.0f;
    return Mathf::InverseLerp(min_, max_, value_);
}
void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(min_, max_, n)); }

// NaN is ignored, while an infinite value ends up at one end of the range. The limits may be given
// in either order.
void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = Mathf::Round(v);
    const bool changed = v != value_;
    value_ = v;
    // Runs even when the value is the same, because a changed limit shifts its fraction of the
    // range.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

// Only anchors along the slider's axis are written, so fill and handle follow their parent's size.
// At 0.25 from right to left, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = fill->AnchorMin(), mx = fill->AnchorMax();
        mn[axis] = reverse ? 1.0f - n : 0.0f;
        mx[axis] = reverse ? 1.0f : n;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn = handle->AnchorMin(), mx = handle->AnchorMax();
        mn[axis] = mx[axis] = reverse ? 1.0f - n : n;
        handle->SetAnchors(mn, mx);
    }
}

void Slider::FromPointer(Vector2 screen) {
    // Measured across the handle's or fill's parent area when there is one.
    RectTransform* area = nullptr;
    // UpdateVisuals places the handle by anchors in this same parent, so measuring there puts it
    // back under the pointer.
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = &RectOf(GetGameObject());
    const platform::Rect r = area->GetRect();
    const Vector2 local = area->ScreenToLocal(screen);
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // In an area from -100 to 100, a pointer at 50 gives 0.75, or 0.25 when reversed.
    float n = vertical ? Mathf::InverseLerp(r.YMin(), r.YMax(), local.y) : Mathf::InverseLerp(r.XMin(), r.XMax(), local.x);
    SetNormalizedValue(reverse ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press anywhere on the slider moves the value there at once, before any drag.
    if (IsInteractable()) FromPointer(e.position);
}
void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}
void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace platform
