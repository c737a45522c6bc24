#include "game/tutorial/GuideWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Game::Scripts::Tutorial {

using namespace platform;

namespace {
// Circular ease-out.
float EaseOut(float u) {
    const float v = std::clamp(u, 0.0f, 1.0f) - 1.0f;
    return std::sqrt(std::max(0.0f, 1.0f - v * v));
}
}  // namespace

float PulsationAnimation::ScaleAt(float t, float maxScale, float loopDuration) {
    if (!(loopDuration > 0.0f) || !std::isfinite(t) || t < 0.0f) return 1.0f;
    const float phase = std::fmod(t, 2.0f * loopDuration);
    const bool growing = phase < loopDuration;
    const float u = (growing ? phase : phase - loopDuration) / loopDuration;
    return 1.0f + (maxScale - 1.0f) * EaseOut(growing ? u : 1.0f - u);
}

void PulsationAnimation::OnEnable() {
    elapsed_ = 0.0f;
    GetTransform().SetLocalScale({1, 1, 1});
}

void PulsationAnimation::Update() {
    elapsed_ += Time::UnscaledDeltaTime();
    // Kept within one loop so a long wait loses no precision.
    if (loopDuration > 0.0f) elapsed_ = std::fmod(elapsed_, 2.0f * loopDuration);
    const float s = ScaleAt(elapsed_, maxScale, loopDuration);
    GetTransform().SetLocalScale({s, s, 1});
}

std::array<Rect, 4> CutoutMaskUI::Pieces(Rect area, Rect hole) {
    const float x0 = std::clamp(hole.XMin(), area.XMin(), area.XMax());
    const float x1 = std::clamp(hole.XMax(), x0, area.XMax());
    const float y0 = std::clamp(hole.YMin(), area.YMin(), area.YMax());
    const float y1 = std::clamp(hole.YMax(), y0, area.YMax());
    return {Rect::MinMaxRect(area.XMin(), area.YMin(), area.XMax(), y0),
            Rect::MinMaxRect(area.XMin(), y1, area.XMax(), area.YMax()),
            Rect::MinMaxRect(area.XMin(), y0, x0, y1),
            Rect::MinMaxRect(x1, y0, area.XMax(), y1)};
}

void CutoutMaskUI::MakePieces() {
    if (pieces_[0]) return;
    RectTransform& self = RectOf(GetGameObject());
    const char* names[] = {"Dim below", "Dim above", "Dim left", "Dim right"};
    for (int i = 0; i < 4; ++i) {
        RectTransform& rt = CreateUIObject(names[i], &self);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        auto& image = rt.GetGameObject().AddComponent<Image>();
        image.SetColor(color);
        pieces_[static_cast<std::size_t>(i)] = image;
    }
}

void CutoutMaskUI::OnEnable() { Refresh(); }

void CutoutMaskUI::LateUpdate() { Refresh(); }

void CutoutMaskUI::Refresh() {
    MakePieces();
    RectTransform& self = RectOf(GetGameObject());
    const Rect local = self.GetRect();
    const Rect screen = self.ScreenRect();
    const bool hasTarget = target && target->GetGameObject().ActiveInHierarchy();
    // Without the button to press nothing could be pressed: no dim at all then.
    for (auto& p : pieces_)
        if (p) p->GetGameObject().SetActive(hasTarget);
    if (!hasTarget || !(local.width > 0.0f) || !(screen.width > 0.0f)) return;
    const float scale = screen.width / local.width;
    const Rect t = target->ScreenRect();
    const Rect hole = Rect::MinMaxRect((t.XMin() - screen.XMin()) / scale - padding,
                                       (t.YMin() - screen.YMin()) / scale - padding,
                                       (t.XMax() - screen.XMin()) / scale + padding,
                                       (t.YMax() - screen.YMin()) / scale + padding);
    const auto rects = Pieces(Rect(0, 0, local.width, local.height), hole);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!pieces_[i]) continue;
        RectTransform& rt = pieces_[i]->GetRectTransform();
        rt.SetAnchoredPosition(rects[i].Position());
        rt.SetSizeDelta(rects[i].Size());
        pieces_[i]->SetColor(color);
    }
}

}  // namespace Game::Scripts::Tutorial
