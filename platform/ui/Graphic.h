#pragma once
// Things a canvas draws: the Graphic base, sprites, images, raw images and masks.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/render/Draw2D.h"
#include "platform/scene/Component.h"

namespace platform {

class RectTransform;

// A region of a texture with optional 9-slice borders (pixels: left, bottom, right, top).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels in the texture; empty means the whole texture
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {}, std::string name = {});
    Rect PixelRect() const;
    Rect UV() const;  // normalised texture coordinates
    Vector2 Size() const { return PixelRect().Size(); }
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

// Triangles in the element's local space (pivot at the origin), one part per texture.
struct UIMesh {
    struct Part {
        std::shared_ptr<Texture> texture;
        std::vector<Vertex2D> vertices;
    };
    std::vector<Part> parts;

    Part& PartFor(const std::shared_ptr<Texture>& texture);
    // Two triangles; uv and position rectangles map corner to corner.
    static void AddQuad(Part& part, Rect pos, Rect uv, Color32 color);
    static void AddQuad(Part& part, const Vector2 pos[4], const Vector2 uv[4], Color32 color);
};

class Graphic : public Behaviour {
public:
    Color Tint() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    // Set by selectables' colour transitions; multiplies the colour.
    Color transitionTint = Color::white;
    bool raycastTarget = true;

    RectTransform& GetRectTransform() const;
    // The vertices of this graphic, in local space, before canvas alpha.
    virtual void PopulateMesh(UIMesh& mesh) const = 0;
    // A local point inside the rectangle may still miss (a transparent cut-out); default: hit.
    virtual bool RaycastLocal(Vector2 local) const;
    // Size the content wants in canvas units (layout); -1 when it has no opinion.
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }

    void Awake() override;

protected:
    Color32 FinalColor() const { return Color32(color_ * transitionTint); }
    Color color_ = Color::white;
};

class Image final : public Graphic {
public:
    // Tiled repeats the sprite at its size (pixelsPerUnitMultiplier applies),
    // cutting the last row and column; with borders only the middle repeats.
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Origins: Horizontal Left=0 Right=1; Vertical Bottom=0 Top=1;
    // Radial90 BottomLeft=0 TopLeft=1 TopRight=2 BottomRight=3;
    // Radial180 Bottom=0 Left=1 Top=2 Right=3; Radial360 Bottom=0 Right=1 Top=2 Left=3.

    std::shared_ptr<Sprite> sprite;  // null: a plain colour rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Sliced borders and tiles are drawn this many sprite pixels per canvas unit.
    float pixelsPerUnitMultiplier = 1.0f;

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);
    void SetNativeSize();

    void PopulateMesh(UIMesh& mesh) const override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;

private:
    float fillAmount_ = 1.0f;
};

// A whole texture (or its uvRect part), e.g. a camera picture or a photo.
class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    platform::Rect uvRect{0, 0, 1, 1};
    void PopulateMesh(UIMesh& mesh) const override;
};

// Clips the children to this object's rectangle. With a Graphic on the same
// object, showMaskGraphic decides whether that graphic is drawn too.
class Mask final : public Behaviour {
public:
    bool showMaskGraphic = true;
};
// Clips the children to this rectangle; no graphic needed.
class RectMask2D final : public Behaviour {};

}  // namespace platform
