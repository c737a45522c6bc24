#pragma once
// What the render system hands a backend: per camera, the culled and sorted
// draws, the lights and the shadow set-up; then the 2D pass.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;  // null or empty: none
    Matrix4x4 model = Matrix4x4::identity;
    float viewDepth = 0.0f;  // distance along the camera's forward, for sorting
    bool castShadows = true;
    bool receiveShadows = true;
    const Renderer* renderer = nullptr;
    // Bit i: the frame's light i reaches this object (lights' culling masks).
    std::uint32_t lightMask = ~0u;
    bool sunLit = true;
};

struct DrawList {
    std::vector<DrawItem> items;
};

struct LightData {
    LightType type = LightType::Point;
    Vector3 position;
    Vector3 direction{0, 0, 1};  // where the light shines
    Color color;                 // colour x intensity, linear
    float range = 10.0f;
    float cosOuter = 0.0f, cosInner = 0.0f;  // spot cone
    int cullingMask = -1;  // layers this light reaches
};

// A contact shadow as the frame carries it (see ContactShadow).
struct ContactShadowData {
    Vector3 ground;                  // the footprint's middle, world space
    float rightX = 1.0f, rightZ = 0.0f;  // its width axis on the ground, unit length
    float halfWidth = 0.0f, halfLength = 0.0f;
    float height = 0.6f;
    float strength = 0.0f;
};

struct FogData {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color;
    float density = 0.0f, start = 0.0f, end = 0.0f;
};

struct CameraFrame {
    Matrix4x4 view, projection, viewProjection;
    Vector3 position, forward;
    Rect pixelRect;  // in the frame's pixels
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background, sky, horizon;
    float clouds = 0.0f;  // cloud cover of the sky, 0..1
    bool orthographic = false;

    std::vector<DrawItem> opaque;       // sorted by queue, shader, material, mesh
    std::vector<DrawItem> transparent;  // back to front
    std::vector<DrawItem> shadowCasters;

    bool hasSun = false;
    LightData sun;
    bool sunShadows = false;
    float shadowStrength = 1.0f;
    Matrix4x4 sunViewProjection;  // world to shadow clip space
    std::vector<LightData> lights;  // point and spot, most important first
    Color ambient;
    FogData fog;
    // Nearest the camera first, at most RenderBackend::kMaxContactShadows.
    std::vector<ContactShadowData> contactShadows;
};

struct RenderStats {
    int drawCalls = 0;        // including shadow passes
    int shadowDrawCalls = 0;
    int triangles = 0;
    int batchedItems = 0;     // items merged into another's draw call
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int cameras = 0;
    int lights = 0;
    void Reset() { *this = RenderStats{}; }
};

class RenderBackend {
public:
    static constexpr int kMaxLights = 32;
    static constexpr int kMaxContactShadows = 8;

    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // The frame's pixel size.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawCamera(const CameraFrame& frame, RenderStats& stats) = 0;
    virtual void Draw2D(const std::vector<Draw2DBatch>& batches, Vector2 screen, RenderStats& stats) = 0;
    virtual void EndFrame() = 0;
    // The finished frame, RGBA8 rows bottom to top. False when there are no pixels.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    // Drawable size of the output, or false when the backend has none (null).
    virtual bool OutputSize(int& width, int& height) const = 0;
    // After the GPU context was lost and a new one made current (a phone app
    // sent to the background): forget every object of the old one and make
    // the backend's own again. Meshes and textures upload again when next
    // drawn; a mesh without a CPU copy is made again by its owner
    // (Mesh::remake) or counted in LostMeshCount and not drawn.
    // False when the new context cannot render.
    virtual bool RestoreAfterContextLoss() { return true; }
    // Whether the objects this backend made are not in the current context: it
    // is another one, or the same one lost and made anew (a cheap look at a
    // name the backend made). False when nothing is current or the backend
    // holds no GPU objects.
    virtual bool ContextLost() const { return false; }
    // Whether the current context is another than the one the objects were made in.
    virtual bool ContextChanged() const { return false; }
    // Meshes that could not be uploaded again since the last restore; more
    // than zero means the level must be loaded again to look whole.
    virtual int LostMeshCount() const { return 0; }
};

}  // namespace platform
