#include "game/screens/OverlayLayout.h"

#include "platform/ui/RectTransform.h"
#include "vehicle/ui/DrivingLayout.h"

namespace Game::OverlayLayout {

platform::RectTransform& SafeArea(platform::RectTransform& canvas, const char* name) {
    const float m = Velk::DrivingLayout::kSafeMargin;
    platform::RectTransform& safe = platform::CreateUIObject(name, &canvas);
    safe.SetAnchors({m, m}, {1 - m, 1 - m});
    safe.SetOffsetMin({-kSpacing.x, -kSpacing.y});
    safe.SetOffsetMax({kSpacing.x, kSpacing.y});
    return safe;
}

}  // namespace Game::OverlayLayout
