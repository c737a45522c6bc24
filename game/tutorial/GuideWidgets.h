#pragma once
// The looks of a tutorial step: a highlight that breathes and a dimming layer
// with a hole over the button the player should press.
#include <array>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Image;
class RectTransform;
}  // namespace platform

namespace Game::Scripts::Tutorial {

// Grows for loopDuration, shrinks for loopDuration, for ever. On the unscaled
// clock: the map freezes the game while its highlight should still move.
class PulsationAnimation : public platform::Behaviour {
public:
    float maxScale = 1.2f;
    float loopDuration = 0.5f;

    void OnEnable() override;
    void Update() override;
    // The x and y scale `t` seconds after it started.
    static float ScaleAt(float t, float maxScale, float loopDuration);

private:
    float elapsed_ = 0.0f;
};

// Dims the whole screen except the hole over `target`. The UI renderer has no
// stencil, so the dim is four rectangles around the hole; they also take the
// touches, so only the highlighted button can be pressed.
class CutoutMaskUI : public platform::Behaviour {
public:
    platform::Ref<platform::RectTransform> target;
    platform::Color color{0.0f, 0.0f, 0.0f, 0.6f};
    float padding = 6.0f;  // canvas units of room around the target

    void OnEnable() override;
    void LateUpdate() override;
    // Below, above, left of and right of `hole` (clamped into `area`), in area units.
    static std::array<platform::Rect, 4> Pieces(platform::Rect area, platform::Rect hole);
    // Lays the pieces out now (the next frame would).
    void Refresh();

private:
    void MakePieces();
    std::array<platform::Ref<platform::Image>, 4> pieces_;
};

}  // namespace Game::Scripts::Tutorial
