#pragma once
// Small reusable pieces of the screens: tab groups, a tab that hides itself
// when it holds nothing, a fade-in group, a pop-in scale animation and a
// letterbox layout for screens wider than the content was made for.
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace Game {

// Buttons that switch between pages: page i shows exactly while button i is
// the chosen one; the chosen button's text is fully opaque, the others' half.
class Tabs : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Button>> tabsButtons;
    std::vector<platform::Ref<platform::GameObject>> tabs;

    // Wires the buttons (call once they are set) and shows page 0.
    void Wire();
    void SwitchTo(int page);
    int Current() const { return current_; }

private:
    std::vector<platform::Ref<platform::Text>> tabsTexts_;
    int current_ = -1;
};

// Hides its object when none of its direct children is set active.
class HideTabIfNoActiveObjectsInside : public platform::Behaviour {
public:
    void Start() override { Check(); }
    void Check();
};

// Fades a group from startValue toward endValue, a share of the distance each frame.
class CanvasGroupAlpha : public platform::Behaviour {
public:
    float startValue = 0.0f;
    float endValue = 1.0f;
    float speed = 1.0f;
    platform::Ref<platform::CanvasGroup> group;

    void Start() override;
    void Update() override;
    // alpha after one frame of dt.
    static float Step(float alpha, float endValue, float speed, float dt);
};

// Grows its object from fromScale to full size after a delay, on the
// unscaled clock: it plays behind a frozen game (a pause panel).
class AppearAnimation : public platform::Behaviour {
public:
    float duration = 0.25f;
    float delay = 0.0f;
    float fromScale = 0.8f;

    void OnEnable() override;
    void Update() override;
    // The scale `t` seconds after it started (ease out, overshoot-free).
    static float ScaleAt(float t, float delay, float duration, float fromScale);

private:
    float elapsed_ = 0.0f;
};

// A layout made for a narrow screen (ideal width : height) kept at that shape
// in the middle of a wider one, with borders filling the sides.
class CanvasTemplateWebHorizontal : public platform::Behaviour {
public:
    int idealWidth = 3, idealHeight = 4;
    platform::Ref<platform::RectTransform> canvasRectTransform;
    platform::Ref<platform::RectTransform> content, leftBorder, rightBorder;

    struct Layout {
        bool borders = false;
        float contentLeft = 0, contentRight = 0;  // offsets: left, and right (negative inward)
        float leftBorderRight = 0;                // the left border spans 0 .. W + this
        float rightBorderLeft = 0;                // the right border spans this .. W
    };
    // For a canvas W x H on a screen sw x sh.
    static Layout Compute(float width, float height, float screenWidth, float screenHeight, int idealWidth,
                          int idealHeight);

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
};

}  // namespace Game
