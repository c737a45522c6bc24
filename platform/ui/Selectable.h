#pragma once
// Interactive controls: buttons, toggles and their groups, sliders.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

class RectTransform;

// The base of controls: interactable state and the visual transition of a target graphic.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint, Scale };
    enum class State { Normal, Highlighted, Pressed, Disabled };
    struct ColorBlock {
        Color normalColor = Color::white;
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        // Seconds (unscaled) a tint takes between pointer states; into and
        // out of Disabled it changes at once.
        float fadeDuration = 0.1f;
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    float pressedScale = 0.92f;  // the Scale transition's pressed size
    Ref<Graphic> targetGraphic;  // defaults to the Graphic on this object

    // Own flag and every canvas group above.
    bool IsInteractable() const;
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    State CurrentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

protected:
    void ApplyTransition();
    bool hovered_ = false;
    bool pressed_ = false;

private:
    void AdvanceFade(float dt);
    bool interactable_ = true;
    bool scaled_ = false;
    State shown_ = State::Normal;
    Color fadeFrom_ = Color::white, fadeTo_ = Color::white;
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;
    bool tinted_ = false;  // a first tint is applied at once
};

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    // With the pointer's position; pointer-up data says whether it was released inside.
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    // A click from code (tests, keyboard): only while interactable.
    void Press();
};

class Toggle;

// At most one toggle on; with allowSwitchOff none may be.
class ToggleGroup final : public Behaviour {
public:
    bool allowSwitchOff = false;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyOn(Toggle& on);
    bool AnyOn() const;
    Toggle* ActiveToggle() const;
    void SetAllOff();

private:
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the check mark, shown while on
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Ref<ToggleGroup> Group() const { return group_; }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void Apply(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Event<float> onValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return whole_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    float Value() const { return value_; }
    // Clamped to [min, max] and, with whole numbers, rounded (halves to even).
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(Vector2 screen);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace platform
