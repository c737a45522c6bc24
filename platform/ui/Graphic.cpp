/*
 * Turns sprites, tint and fill settings into textured triangles in a graphic's local space.
 * Image::PopulateMesh measures the rectangle, takes the mesh part for its texture and then follows
 * one path: nine-slice cells, repeated tiles, a plain quad or a partial fill. The helpers append
 * loose triangles to that part and keep no state between calls. Wherever a shape is cut, position
 * and UV are cut by the same fraction, so the picture is cropped rather than squeezed.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// ------------------------------------------------------------------ sprite

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->name = std::move(name);
    return s;
}

Rect Sprite::PixelRect() const {
    // An empty rect means the whole texture, and with no texture a 1 by 1 rectangle, so a sprite
    // without either still has a usable size.
    if (rect.width > 0 && rect.height > 0) return rect;
    if (texture) return Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    return Rect(0, 0, 1, 1);
}

Rect Sprite::UV() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return Rect(0, 0, 1, 1);
    // A rect at (64, 32) of 128 by 64 pixels in a 256 by 128 texture gives (0.25, 0.25, 0.5, 0.5).
    Rect p = PixelRect();
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return Rect(p.x / w, p.y / h, p.width / w, p.height / h);
}

// -------------------------------------------------------------------- mesh

UIMesh::Part& UIMesh::PartFor(const std::shared_ptr<Texture>& texture) {
    // Matching against the last part alone keeps drawing order: textures A, B, A make three parts,
    // because merging both A runs would move one across B. The returned reference points into the
    // vector, so a later call that adds a part can invalidate it.
    if (!parts.empty() && parts.back().texture == texture) return parts.back();
    parts.push_back(Part{texture, {}});
    return parts.back();
}

void UIMesh::AddQuad(Part& part, Rect pos, Rect uv, Color32 color) {
    // Corners run bottom-left, top-left, top-right, bottom-right. Both arrays must use the same
    // order, since vertices are paired by index.
    const Vector2 p[4] = {pos.Min(), {pos.XMin(), pos.YMax()}, pos.Max(), {pos.XMax(), pos.YMin()}};
    const Vector2 u[4] = {uv.Min(), {uv.XMin(), uv.YMax()}, uv.Max(), {uv.XMax(), uv.YMin()}};
    AddQuad(part, p, u, color);
}

void UIMesh::AddQuad(Part& part, const Vector2 pos[4], const Vector2 uv[4], Color32 color) {
    // There is no index buffer, so the two corners on the shared diagonal, 0 and 2, are written
    // twice.
    for (int i : {0, 1, 2, 0, 2, 3}) part.vertices.push_back(Vertex2D{pos[i], uv[i], color});
}

// ----------------------------------------------------------------- graphic

void Graphic::Awake() { RectOf(GetGameObject()); }

RectTransform& Graphic::GetRectTransform() const { return RectOf(GetGameObject()); }

bool Graphic::RaycastLocal(Vector2) const { return true; }

// ------------------------------------------------------------------- image

namespace {
Rect AspectFit(Rect r, Vector2 size) {
    if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    // A square sprite in a 200 by 100 rectangle has want 1 and have 2, so the width becomes 100
    // and x moves by 50 to keep it centred.
    float want = size.x / size.y, have = r.width / r.height;
    if (have > want) {
        float w = r.height * want;
        return Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
    }
    float h = r.width / want;
    return Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
}

Vector2 LerpIn(Rect r, Vector2 t) { return {r.x + r.width * t.x, r.y + r.height * t.y}; }

// The point where a ray from c at `deg` leaves rectangle r.
Vector2 RayToEdge(Rect r, Vector2 c, float deg) {
    float dx = std::cos(deg * Mathf::Deg2Rad), dy = std::sin(deg * Mathf::Deg2Rad);
    // Each direction component limits how far the ray can go before one side, and the smallest
    // limit is the exit. From the bottom-left corner of a 100 by 50 rectangle at 45 degrees the
    // top is hit first, at (50, 50). The 1e-6 thresholds avoid dividing by a cosine or sine that
    // is nearly zero.
    float t = Mathf::Infinity;
    if (dx > 1e-6f) t = std::min(t, (r.XMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.XMin() - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.YMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.YMin() - c.y) / dy);
    // A ray pointing out of the rectangle from its edge, or one with no limit, collapses to c
    // itself.
    if (!std::isfinite(t) || t < 0) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

// Fan of the part of r swept from startDeg through sweepDeg (negative: clockwise) around c.
void RadialFill(UIMesh::Part& part, Rect r, Rect uv, Vector2 c, float startDeg, float sweepDeg, Color32 color) {
    if (std::fabs(sweepDeg) < 1e-4f) return;
    std::vector<Vector2> pts;
    // The outline is the point where the sweep starts, the rectangle corners it passes, and the
    // point where it ends. Joining each neighbouring pair to c gives the fan.
    pts.push_back(RayToEdge(r, c, startDeg));
    const Vector2 corners[4] = {r.Min(), {r.XMax(), r.YMin()}, r.Max(), {r.XMin(), r.YMax()}};
    std::vector<std::pair<float, Vector2>> between;
    const float dir = sweepDeg > 0 ? 1.0f : -1.0f;
    for (Vector2 k : corners) {
        Vector2 d = k - c;
        // When c sits on a corner, that corner has no direction from c and would get a meaningless
        // angle.
        if (d.SqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Angles are measured from the start in the direction of the sweep, so one ascending sort
        // serves both directions: starting at 90 and going clockwise, a corner at 45 degrees is 45
        // along. The small margins drop corners that coincide with the end points, which would add
        // empty triangles.
        float along = Mathf::Repeat((a - startDeg) * dir, 360.0f);
        if (along > 1e-3f && along < std::fabs(sweepDeg) - 1e-3f) between.emplace_back(along, k);
    }
    std::sort(between.begin(), between.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& b : between) pts.push_back(b.second);
    pts.push_back(RayToEdge(r, c, startDeg + sweepDeg));
    // UVs come from where a point lies in the full rectangle, so the image stays still while the
    // fill uncovers it.
    auto uvOf = [&](Vector2 p) { return LerpIn(uv, Rect::PointToNormalized(r, p)); };
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        for (Vector2 p : {c, pts[i], pts[i + 1]}) part.vertices.push_back(Vertex2D{p, uvOf(p), color});
    }
}
// Fills r with copies of the uv image, each `tile` units, from the bottom-left;
// the last column and row show the part that fits.
void Tile(UIMesh::Part& part, Rect r, Rect uv, Vector2 tile, Color32 color) {
    // The negated comparisons also catch NaN. A tile size that cannot be repeated gives one
    // stretched quad.
    if (!(tile.x > 0) || !(tile.y > 0) || !std::isfinite(tile.x) || !std::isfinite(tile.y)) {
        UIMesh::AddQuad(part, r, uv, color);
        return;
    }
    // Tiny tiles over a large rectangle grow, so one image never makes more than this many quads.
    constexpr float kMaxTiles = 4096.0f;
    const float count = std::ceil(r.width / tile.x) * std::ceil(r.height / tile.y);
    if (count > kMaxTiles) tile = tile * std::sqrt(count / kMaxTiles) * 1.01f;
    // The small slack stops a ratio such as 3.00001, which is rounding noise, from adding a fourth
    // sliver column.
    const int nx = std::max(1, static_cast<int>(std::ceil(r.width / tile.x - 1e-4f)));
    const int ny = std::max(1, static_cast<int>(std::ceil(r.height / tile.y - 1e-4f)));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float x = r.x + i * tile.x, y = r.y + j * tile.y;
            // For a width of 250 and tiles of 100, the third column is 50 wide and takes half of
            // the UV width.
            const float w = std::min(tile.x, r.XMax() - x), h = std::min(tile.y, r.YMax() - y);
            if (w <= 0 || h <= 0) continue;
            UIMesh::AddQuad(part, Rect(x, y, w, h), Rect(uv.x, uv.y, uv.width * w / tile.x, uv.height * h / tile.y),
                            color);
        }
}
}  // namespace

// Clamping here lets PopulateMesh use the amount directly as a fraction of a size or of a full
// sweep.
void Image::SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

void Image::SetNativeSize() {
    if (!sprite) return;
    GetRectTransform().SetSizeDelta(sprite->Size());
}

// Preferred sizes are in sprite pixels; pixelsPerUnitMultiplier does not affect them.
float Image::PreferredWidth() const { return sprite ? sprite->Size().x : 0.0f; }
float Image::PreferredHeight() const { return sprite ? sprite->Size().y : 0.0f; }

void Image::PopulateMesh(UIMesh& mesh) const {
    platform::Rect r = GetRectTransform().GetRect();
    if (r.width <= 0 || r.height <= 0) return;
    const Color32 color = FinalColor();
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    platform::Rect uv = sprite ? sprite->UV() : platform::Rect(0, 0, 1, 1);
    UIMesh::Part& part = mesh.PartFor(tex);

    // Converts sprite pixels to canvas units: a multiplier of 2 draws a 10 pixel border 5 units
    // wide. Zero or negative multipliers count as 1.
    const float m = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
    if ((type == Type::Sliced || type == Type::Tiled) && sprite && sprite->HasBorder()) {
        float bl = sprite->borderLeft * m, br = sprite->borderRight * m;
        float bb = sprite->borderBottom * m, bt = sprite->borderTop * m;
        // Borders wider than the rectangle shrink together.
        if (bl + br > r.width && bl + br > 0) { float s = r.width / (bl + br); bl *= s; br *= s; }
        // Borders of 30 and 30 in a height of 40 scale by 2/3 to 20 and 20, which leaves no middle
        // row.
        if (bb + bt > r.height && bb + bt > 0) { float s = r.height / (bb + bt); bb *= s; bt *= s; }
        const platform::Rect px = sprite->PixelRect();
        const float tw = static_cast<float>(tex ? tex->Width() : 1), th = static_cast<float>(tex ? tex->Height() : 1);
        const float xs[4] = {r.XMin(), r.XMin() + bl, r.XMax() - br, r.XMax()};
        const float ys[4] = {r.YMin(), r.YMin() + bb, r.YMax() - bt, r.YMax()};
        // The UV cuts use the unscaled borders, so a shrunken border still shows its whole strip
        // of the texture.
        const float us[4] = {px.XMin() / tw, (px.XMin() + sprite->borderLeft) / tw, (px.XMax() - sprite->borderRight) / tw,
                             px.XMax() / tw};
        const float vs[4] = {px.YMin() / th, (px.YMin() + sprite->borderBottom) / th,
                             (px.YMax() - sprite->borderTop) / th, px.YMax() / th};
        // Tiles of the middle keep the sprite's middle size; edges repeat along their length.
        const Vector2 middle((px.width - sprite->borderLeft - sprite->borderRight) * m,
                             (px.height - sprite->borderBottom - sprite->borderTop) * m);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // A missing border or a used-up middle leaves an empty row or column of cells.
                if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
                const platform::Rect cell = platform::Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]);
                const platform::Rect cellUV = platform::Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]);
                // Corners get a tile as large as their cell and so make one quad; edges repeat
                // along one axis and the centre along both. If the borders leave the sprite no
                // middle, Tile falls back to stretching.
                if (type == Type::Tiled)
                    Tile(part, cell, cellUV, {x == 1 ? middle.x : cell.width, y == 1 ? middle.y : cell.height}, color);
                else
                    UIMesh::AddQuad(part, cell, cellUV, color);
            }
        return;
    }
    if (type == Type::Tiled && sprite) {
        Tile(part, r, uv, sprite->Size() * m, color);
        return;
    }

    // By now a tiled sprite has already returned, so this affects simple and filled images. The
    // fill below then works on the fitted rectangle.
    if (preserveAspect && sprite && type != Type::Sliced) r = AspectFit(r, sprite->Size());

    if (type != Type::Filled) {
        UIMesh::AddQuad(part, r, uv, color);
        return;
    }
    const float amount = fillAmount_;
    // The part for the texture is already in the mesh, but it gains no vertices here.
    if (amount <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            platform::Rect pr = r, ur = uv;
            float* pos = axis == 0 ? &pr.x : &pr.y;
            float* size = axis == 0 ? &pr.width : &pr.height;
            float* upos = axis == 0 ? &ur.x : &ur.y;
            float* usize = axis == 0 ? &ur.width : &ur.height;
            // Shifting must come before the size is cut, because it uses the full size. With a
            // width of 100 and an amount of 0.25, x moves by 75 and the last 25 units remain.
            if (fillOrigin == 1) {
                *pos += *size * (1.0f - amount);
                *upos += *usize * (1.0f - amount);
            }
            *size *= amount;
            *usize *= amount;
            UIMesh::AddQuad(part, pr, ur, color);
            return;
        }
        case FillMethod::Radial90: {
            // Each entry is the lowest angle of the quarter turn that faces into the rectangle
            // from that corner; the top-left one spans -90 to 0. A clockwise fill starts at the
            // high end and sweeps back, so half a fill from the bottom-left runs from 90 to 45.
            static constexpr float lo[4] = {0.0f, -90.0f, 180.0f, 90.0f};
            const Vector2 corner[4] = {r.Min(), {r.XMin(), r.YMax()}, r.Max(), {r.XMax(), r.YMin()}};
            const int o = std::clamp(fillOrigin, 0, 3);
            const float sweep = 90.0f * amount;
            if (fillClockwise) RadialFill(part, r, uv, corner[o], lo[o] + 90.0f, -sweep, color);
            else RadialFill(part, r, uv, corner[o], lo[o], sweep, color);
            return;
        }
        case FillMethod::Radial180: {
            // From an edge midpoint the inside spans a half turn: 0 to 180 from the bottom, -90 to
            // 90 from the left.
            static constexpr float lo[4] = {0.0f, -90.0f, 180.0f, 90.0f};
            const Vector2 mid[4] = {{r.Center().x, r.YMin()}, {r.XMin(), r.Center().y}, {r.Center().x, r.YMax()},
                                    {r.XMax(), r.Center().y}};
            const int o = std::clamp(fillOrigin, 0, 3);
            const float sweep = 180.0f * amount;
            if (fillClockwise) RadialFill(part, r, uv, mid[o], lo[o] + 180.0f, -sweep, color);
            else RadialFill(part, r, uv, mid[o], lo[o], sweep, color);
            return;
        }
        case FillMethod::Radial360: {
            // These are the directions of the origins seen from the centre. A quarter fill
            // clockwise from the bottom runs from -90 to -180.
            static constexpr float start[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            const int o = std::clamp(fillOrigin, 0, 3);
            const float sweep = 360.0f * amount;
            RadialFill(part, r, uv, r.Center(), start[o], fillClockwise ? -sweep : sweep, color);
            return;
        }
    }
}

void RawImage::PopulateMesh(UIMesh& mesh) const {
    platform::Rect r = GetRectTransform().GetRect();
    if (r.width <= 0 || r.height <= 0) return;
    // A null texture still gives a quad in the plain colour, and uvRect is passed on unclamped.
    UIMesh::AddQuad(mesh.PartFor(texture), r, uvRect, FinalColor());
}

}  // namespace platform
