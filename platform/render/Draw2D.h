#pragma once
// The renderer's 2D pass: screen-space triangles drawn after the 3D scene,
// in submission order within a layer, layers in ascending order. The UI
// toolkit fills it every frame; the pass is cleared after drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/render/Texture.h"

namespace platform {

struct Vertex2D {
    Vector2 position;  // pixels, origin at the bottom-left of the screen
    Vector2 uv;
    Color32 color;
};

struct Draw2DBatch {
    std::shared_ptr<Texture> texture;  // null: plain white
    std::vector<Vertex2D> vertices;    // triangles, 3 per
    Rect clip{0, 0, -1, -1};            // pixels; width or height < 0: no clipping (the default)
    int layer = 0;                      // canvas sort order
};

class Draw2D {
public:
    static void Submit(Draw2DBatch batch);
    static const std::vector<Draw2DBatch>& Pending();
    static void Clear();
    // Size of the screen the 2D pass draws into, in pixels.
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 size);
};

}  // namespace platform
