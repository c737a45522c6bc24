#include "game/screens/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

using namespace platform;

void Tabs::Wire() {
    tabsTexts_.clear();
    for (std::size_t i = 0; i < tabsButtons.size(); ++i) {
        Button* b = tabsButtons[i].Get();
        tabsTexts_.emplace_back(b ? b->GetComponentInChildren<Text>() : nullptr);
        if (b) b->onClick.Subscribe(*this, [this, i] { SwitchTo(static_cast<int>(i)); });
    }
    SwitchTo(0);
}

void Tabs::SwitchTo(int page) {
    current_ = page;
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->SetActive(static_cast<int>(i) == page);
    for (std::size_t i = 0; i < tabsTexts_.size(); ++i)
        if (tabsTexts_[i]) tabsTexts_[i]->SetColor(Color(1, 1, 1, static_cast<int>(i) == page ? 1.0f : 0.5f));
}

void HideTabIfNoActiveObjectsInside::Check() {
    Transform& t = GetTransform();
    int active = 0;
    for (int i = 0; i < t.ChildCount(); ++i)
        if (Transform* child = t.GetChild(i); child && child->GetGameObject().ActiveSelf()) ++active;
    GetGameObject().SetActive(active > 0);
}

float CanvasGroupAlpha::Step(float alpha, float endValue, float speed, float dt) {
    return alpha + (endValue - alpha) * Mathf::Clamp01(dt * speed);
}

void CanvasGroupAlpha::Start() {
    if (!group) group = GetComponent<CanvasGroup>();
    if (group) group->SetAlpha(startValue);
}

void CanvasGroupAlpha::Update() {
    if (group) group->SetAlpha(Step(group->Alpha(), endValue, speed, Time::DeltaTime()));
}

float AppearAnimation::ScaleAt(float t, float delay, float duration, float fromScale) {
    if (duration <= 0.0f) return t >= delay ? 1.0f : fromScale;
    const float k = Mathf::Clamp01((t - delay) / duration);
    const float eased = 1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k);  // cubic ease out
    return fromScale + (1.0f - fromScale) * eased;
}

void AppearAnimation::OnEnable() {
    elapsed_ = 0.0f;
    GetTransform().SetLocalScale(Vector3::one * fromScale);
}

void AppearAnimation::Update() {
    if (elapsed_ > delay + duration) return;
    elapsed_ += Time::UnscaledDeltaTime();
    GetTransform().SetLocalScale(Vector3::one * ScaleAt(elapsed_, delay, duration, fromScale));
}

CanvasTemplateWebHorizontal::Layout CanvasTemplateWebHorizontal::Compute(float width, float height, float screenWidth,
                                                                       float screenHeight, int idealWidth,
                                                                       int idealHeight) {
    Layout l;
    if (idealWidth <= 0 || idealHeight <= 0) return l;
    const float x = static_cast<float>(idealWidth), y = static_cast<float>(idealHeight);
    if (!(screenHeight * x < screenWidth * y)) return l;  // not wider than the ideal shape
    const float inner = height * x / y;
    const float b = (width - inner) * 0.5f;
    l.borders = true;
    l.contentLeft = b;
    l.contentRight = -b;
    l.leftBorderRight = -(inner + b);
    l.rightBorderLeft = inner + b;
    return l;
}

void CanvasTemplateWebHorizontal::Apply() {
    RectTransform* canvas = canvasRectTransform ? canvasRectTransform.Get() : GetComponent<RectTransform>();
    if (!canvas || !content) return;
    const Rect r = canvas->GetRect();
    const Layout l = Compute(r.width, r.height, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()),
                             idealWidth, idealHeight);
    // Only the horizontal offsets: the vertical ones stay as set.
    auto horizontal = [](RectTransform& t, float left, float right) {
        t.SetOffsetMin({left, t.OffsetMin().y});
        t.SetOffsetMax({right, t.OffsetMax().y});
    };
    horizontal(*content, l.contentLeft, l.contentRight);
    for (RectTransform* border : {leftBorder.Get(), rightBorder.Get()})
        if (border) border->GetGameObject().SetActive(l.borders);
    if (!l.borders) return;
    if (leftBorder) horizontal(*leftBorder, 0, l.leftBorderRight);
    if (rightBorder) horizontal(*rightBorder, l.rightBorderLeft, 0);
}

}  // namespace Game
