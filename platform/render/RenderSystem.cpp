#include "platform/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
// The most recently constructed system, not owned.
RenderSystem* g_current = nullptr;

LightData MakeLight(const Light& l) {
    LightData d;
    d.type = l.type;
    const Transform& t = l.GetTransform();
    d.position = t.Position();
    d.direction = t.Forward();
    float i = std::max(0.0f, l.intensity);
    d.color = Color(l.color.r * i, l.color.g * i, l.color.b * i, 1.0f);
    d.range = std::max(l.range, 1e-3f);
    // Clamping to 1..179 degrees keeps the half angle below 90, so the cosine stays positive. The
    // inner cone is 80% of the outer: a spotAngle of 90 gives half angles of 45 and 36 degrees,
    // with cosines of about 0.707 and 0.809.
    float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
    d.cosOuter = std::cos(half);
    d.cosInner = std::cos(half * 0.8f);
    d.cullingMask = l.cullingMask;
    return d;
}

// World-to-clip matrix of an orthographic sun view around the camera's near slice.
Matrix4x4 SunMatrix(const Camera& cam, Vector3 sunDir, float distance, int mapSize) {
    const float n = std::max(cam.nearClipPlane, 1e-3f);
    // Shadows cover the view from the near plane to the shadow distance or the far plane,
    // whichever is closer. With near 0.3, far 1000 and distance 60 the slice is 0.3 to 60; the 0.1
    // minimum depth keeps it from collapsing.
    const float f = std::max(n + 0.1f, std::min(cam.farClipPlane, distance));
    Vector3 corners[8];
    int k = 0;
    for (float z : {n, f})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) corners[k++] = cam.ViewportToWorldPoint({x, y, z});
    Vector3 centre = Vector3::zero;
    for (auto& c : corners) centre += c;
    centre = centre / 8.0f;
    // A sphere around the slice is used instead of a tight box, since its size does not change as
    // the camera turns. Rounding up hides small float differences that would otherwise alter the
    // texel size from frame to frame.
    float radius = 0;
    for (auto& c : corners) radius = std::max(radius, (c - centre).Magnitude());
    radius = std::ceil(radius);
    // A sun pointing almost straight up or down is nearly parallel to the usual up vector, which
    // would leave the rotation undefined, so forward takes its place.
    Quaternion rot = Quaternion::LookRotation(sunDir, std::fabs(sunDir.y) > 0.99f ? Vector3::forward : Vector3::up);
    // Snap the centre to shadow texels so the map does not shimmer as the camera moves.
    Matrix4x4 lightToWorld = Matrix4x4::TRS(Vector3::zero, rot, Vector3::one);
    Matrix4x4 worldToLight = lightToWorld.Inverse();
    Vector3 lc = worldToLight.MultiplyPoint3x4(centre);
    // The map spans 2 * radius, so radius 50 on a 2048 map gives texels of about 0.049 units. Only
    // x and y are snapped in light space; z is depth and does not shift the texel grid.
    const float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = lightToWorld.MultiplyPoint3x4(lc);
    const float back = radius + 80.0f;  // casters between the sun and the slice
    // The scale flips z because the light's transform looks along +z while the projection expects
    // depth along -z. The eye sits back units before the centre, so a far plane of back + radius
    // just reaches the far side of the sphere.
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) *
                     Matrix4x4::TRS(centre - sunDir * back, rot, Vector3::one).Inverse();
    return Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, back + radius) * view;
}
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = CreateNullBackend();
    g_current = this;
}
RenderSystem::~RenderSystem() {
    // A newer system may have taken over already, and destroying the older one must not unset it.
    if (g_current == this) g_current = nullptr;
}
RenderSystem* RenderSystem::Current() { return g_current; }

void RenderSystem::OnRender() {
    if (drawsOnlyScreenshots_ && screenshotPath_.empty() && screenshotCountdown_ != 1) {
        // The layout still sees the real screen; the frame's 2D draws would pile up for the next drawn one.
        int w = 0, h = 0;
        UpdateScreenSize(w, h);
        Draw2D::Clear();
        if (screenshotCountdown_ > 1) --screenshotCountdown_;
        return;
    }
    RenderFrame();
}

// For each plane just the box corner furthest along the plane's normal is tested; if even that is
// behind, the whole box is. The test errs towards keeping: a box near a frustum corner may pass
// without being visible.
bool RenderSystem::BoundsInFrustum(const Bounds& b, const Matrix4x4& m) {
    // Planes from the rows of the clip matrix; a box is out when wholly behind one.
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (const Vector4& p : planes) {
        Vector3 pv{p.x >= 0 ? b.center.x + b.extents.x : b.center.x - b.extents.x,
                   p.y >= 0 ? b.center.y + b.extents.y : b.center.y - b.extents.y,
                   p.z >= 0 ? b.center.z + b.extents.z : b.center.z - b.extents.z};
        if (p.x * pv.x + p.y * pv.y + p.z * pv.z + p.w < 0) return false;
    }
    return true;
}

void RenderSystem::GatherContactShadows(CameraFrame& fr) const {
    std::vector<std::pair<float, ContactShadowData>> near;
    for (ContactShadow* c : ContactShadow::All()) {
        if (!c->IsActiveAndEnabled() || !(c->strength > 0.0f) || !(c->height > 0.0f)) continue;
        const Transform& t = c->GetTransform();
        ContactShadowData d;
        d.ground = t.TransformPoint(c->center);
        // The width axis flattened onto the ground; a car on its side uses its length axis turned.
        Vector3 right = t.Right();
        float len = std::sqrt(right.x * right.x + right.z * right.z);
        if (len < 0.3f) {
            const Vector3 f = t.Forward();
            right = {f.z, 0.0f, -f.x};
            len = std::sqrt(right.x * right.x + right.z * right.z);
        }
        if (!(len > 1e-3f) || !d.ground.IsFinite()) continue;
        d.rightX = right.x / len;
        d.rightZ = right.z / len;
        d.halfWidth = std::max(0.0f, c->halfWidth);
        d.halfLength = std::max(0.0f, c->halfLength);
        d.height = c->height;
        d.strength = std::min(c->strength, 1.0f);
        const float reach = std::max(d.halfWidth, d.halfLength) + 0.5f;
        if (!BoundsInFrustum(Bounds(d.ground, Vector3{reach, d.height, reach} * 2.0f), fr.viewProjection)) continue;
        near.push_back({(d.ground - fr.position).SqrMagnitude(), d});
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& n : near) {
        if (static_cast<int>(fr.contactShadows.size()) >= RenderBackend::kMaxContactShadows) break;
        fr.contactShadows.push_back(n.second);
    }
}

CameraFrame RenderSystem::BuildFrame(const Camera& cam, int width, int height) {
    CameraFrame fr;
    fr.view = cam.WorldToCameraMatrix();
    fr.projection = cam.ProjectionMatrix();
    fr.viewProjection = fr.projection * fr.view;
    fr.position = cam.GetTransform().Position();
    fr.forward = cam.GetTransform().Forward();
    Rect pr = cam.PixelRect();
    // Screen and frame sizes agree; clamp anyway so a stale rect cannot reach past the frame.
    pr.width = std::min(pr.width, static_cast<float>(width) - pr.x);
    pr.height = std::min(pr.height, static_cast<float>(height) - pr.y);
    fr.pixelRect = pr;
    fr.clearFlags = cam.clearFlags;
    fr.background = cam.backgroundColor;
    fr.sky = RenderSettings::skyColor;
    fr.horizon = RenderSettings::horizonColor;
    fr.clouds = RenderSettings::cloudCover;
    fr.orthographic = cam.orthographic;
    fr.ambient = RenderSettings::ambientLight;
    fr.fog = {RenderSettings::fog, RenderSettings::fogMode, RenderSettings::fogColor, RenderSettings::fogDensity,
              RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};

    // Lights.
    Light* sun = RenderSettings::sun.Get();
    if (sun && !sun->IsActiveAndEnabled()) sun = nullptr;
    float best = -1;
    std::vector<std::pair<float, LightData>> others;
    for (Light* l : Light::All()) {
        if (!l->IsActiveAndEnabled() || l->intensity <= 0) continue;
        if (l->type == LightType::Directional) {
            if (!RenderSettings::sun && l->intensity * l->color.MaxColorComponent() > best) {
                best = l->intensity * l->color.MaxColorComponent();
                sun = l;
            }
            continue;
        }
        Bounds lb(l->GetTransform().Position(), Vector3::one * (2 * l->range));
        if (!BoundsInFrustum(lb, fr.viewProjection)) continue;
        float d = (l->GetTransform().Position() - fr.position).Magnitude();
        float importance = l->intensity * l->color.MaxColorComponent() * l->range / (l->range + d);
        others.push_back({importance, MakeLight(*l)});
    }
    std::stable_sort(others.begin(), others.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& o : others) {
        if (static_cast<int>(fr.lights.size()) >= RenderBackend::kMaxLights) break;
        fr.lights.push_back(o.second);
    }
    if (sun) {
        fr.hasSun = true;
        fr.sun = MakeLight(*sun);
        fr.sunShadows = sun->shadows != LightShadows::None && RenderSettings::shadowDistance > 0;
        fr.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        if (fr.sunShadows) fr.sunViewProjection = SunMatrix(cam, fr.sun.direction, RenderSettings::shadowDistance, 2048);
    }
    stats_.lights += static_cast<int>(fr.lights.size()) + (fr.hasSun ? 1 : 0);
    GatherContactShadows(fr);

    // Renderers.
    const auto& all = Renderer::All();
    visibleScratch_.resize(all.size(), 0);
    DrawList list;
    for (std::size_t i = 0; i < all.size(); ++i) {
        Renderer* r = all[i];
        if (!r->IsActiveAndEnabled() || !r->HasGeometry()) continue;
        if (!(cam.cullingMask & (1 << (r->GetGameObject().Layer() & 31)))) continue;
        Bounds wb = r->WorldBounds();
        bool inView = BoundsInFrustum(wb, fr.viewProjection);
        bool inShadow = fr.sunShadows && r->castShadows && BoundsInFrustum(wb, fr.sunViewProjection);
        if (!inView && !inShadow) {
            ++stats_.culledRenderers;
            continue;
        }
        if (inView) {
            visibleScratch_[i] = 1;
            ++stats_.visibleRenderers;
        } else {
            ++stats_.culledRenderers;
        }
        list.items.clear();
        r->CollectDraws(cam, list);
        // Lights reach only the layers in their culling masks; the sun's mask also picks its shadow casters.
        const int layerBit = 1 << (r->GetGameObject().Layer() & 31);
        std::uint32_t lightMask = 0;
        for (std::size_t k = 0; k < fr.lights.size() && k < 32; ++k)
            if (fr.lights[k].cullingMask & layerBit) lightMask |= 1u << k;
        const bool sunLit = !fr.hasSun || (fr.sun.cullingMask & layerBit) != 0;
        for (DrawItem& d : list.items) {
            d.lightMask = lightMask;
            d.sunLit = sunLit;
            if (inShadow && sunLit && d.castShadows && !d.material->IsTransparent()) fr.shadowCasters.push_back(d);
            if (!inView) continue;
            if (d.material->IsTransparent()) fr.transparent.push_back(d);
            else fr.opaque.push_back(d);
        }
    }
    std::stable_sort(fr.opaque.begin(), fr.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.submesh < b.submesh;
    });
    std::stable_sort(fr.transparent.begin(), fr.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        int sa = a.renderer ? a.renderer->sortingOrder : 0, sb = b.renderer ? b.renderer->sortingOrder : 0;
        if (sa != sb) return sa < sb;
        return a.viewDepth > b.viewDepth;
    });
    std::stable_sort(fr.shadowCasters.begin(), fr.shadowCasters.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.submesh < b.submesh;
    });
    return fr;
}

void RenderSystem::UpdateScreenSize(int& w, int& h) {
    w = 0;
    h = 0;
    if (!backend_->OutputSize(w, h) || w <= 0 || h <= 0) {
        w = fallbackW_;
        h = fallbackH_;
    }
    Screen::SetSize(w, h);
    Draw2D::SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

void RenderSystem::CheckContext() {
    contextCheckDue_ = false;
    ++contextChecks_;
    if (!backend_->ContextLost()) return;
    ++contextRestores_;
    Log::Warning("Renderer: the GPU context was lost; making the renderer's objects again");
    backend_->RestoreAfterContextLoss();  // a failure is logged by the backend, and the frame draws nothing
}

void RenderSystem::RenderFrame() {
    if (contextCheckDue_ || backend_->ContextChanged()) CheckContext();
    int w = 0, h = 0;
    UpdateScreenSize(w, h);
    stats_.Reset();
    backend_->BeginFrame(w, h);

    std::vector<Camera*> cams;
    if (!drawsNothing_)
        for (Camera* c : Camera::AllCameras())
            if (c->IsActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    visibleScratch_.assign(Renderer::All().size(), 0);
    for (Camera* c : cams) {
        CameraFrame fr = BuildFrame(*c, w, h);
        if (fr.pixelRect.width <= 0 || fr.pixelRect.height <= 0) continue;
        ++stats_.cameras;
        backend_->DrawCamera(fr, stats_);
    }
    const auto& all = Renderer::All();
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetVisibleFromRender(i < visibleScratch_.size() && visibleScratch_[i]);

    backend_->Draw2D(Draw2D::Pending(), Draw2D::ScreenSize(), stats_);
    Draw2D::Clear();
    backend_->EndFrame();

    ++renderedFrames_;
    if (screenshotCountdown_ > 0 && --screenshotCountdown_ == 0) screenshotPath_ = std::move(screenshotLater_);
    if (!screenshotPath_.empty()) {
        std::string path = std::move(screenshotPath_);
        screenshotPath_.clear();
        std::vector<std::uint8_t> px;
        int pw = 0, ph = 0;
        bool ok = backend_->ReadPixels(px, pw, ph) && WritePng(path, px, pw, ph);
        if (ok) Log::Info(Format("Screenshot written to {0} ({1}x{2})", path, pw, ph));
        else Log::Error(Format("Screenshot '{0}' could not be written ({1} backend)", path, backend_->Name()));
        screenshotDone.Invoke(ok);
    }
    afterFrame.Invoke();
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h) {
    // Refuses an empty size or a buffer shorter than 4 bytes per pixel, which the writer would
    // read past.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) return false;
    // A negative stride makes the writer step backwards from the last row. For a 2x3 image the
    // stride is 8 bytes, so rows are read at offsets 16, 8 and 0.
    const int stride = w * 4;
    // PNG rows run top to bottom; ours bottom to top.
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data() + static_cast<std::size_t>(h - 1) * stride, -stride) != 0;
}

}  // namespace platform
