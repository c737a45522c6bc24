#pragma once
// Surface description shared by renderers: shader kind, colours, texture and
// named properties. Per-renderer copies come from Renderer::Materials().
#include <map>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/render/Texture.h"

namespace platform {

enum class ShaderKind {
    Lit,          // sun, shadows, point/spot lights, ambient, fog
    Unlit,        // colour x texture, fog
    Transparent,  // lit, alpha blended, drawn back to front after opaque
    Emissive,     // lit plus emission that feeds the glow
    Additive,     // unlit, added on top (particles, sparks)
    UnlitTransparent,  // unlit, alpha blended (3D text, markers)
    Terrain,      // lit; "_Control" weights blend "_Splat0".."_Splat3" (tiling in "_SplatN_ST")
};

// Named properties: "_Color", "_EmissionColor", "_MainTex" map onto the
// fields below; any other name is kept in the maps. A colour may carry four
// plain numbers (the "_ST" scale/offset of a texture).
class Material : public Trackable {
public:
    explicit Material(ShaderKind kind = ShaderKind::Lit, std::string name = "Material");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static std::shared_ptr<Material> Create(ShaderKind kind, Color color = Color::white, std::string name = "Material");

    std::string name;
    ShaderKind shader;
    Color color = Color::white;
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    Color emissionColor = Color::black;  // HDR: channels may exceed 1
    float smoothness = 0.3f;
    // "_Saturation": 1 full colour, 0 grey (a locked car in the garage).
    float saturation = 1.0f;
    // "_Reflectivity": how much of the sky a surface mirrors when seen head-on,
    // 0..1 (more at grazing angles; 0, the default, mirrors nothing). Car paint's
    // clear coat is about 0.05, glass 0.08.
    float reflectivity = 0.0f;
    // "_Metallic": 1 for bare metal (the reflection takes the colour and the
    // diffuse light goes), 0 for paint, plastic and rubber.
    float metallic = 0.0f;
    // Lower draws first; 2000 opaque, 3000 transparent by default.
    int renderQueue = -1;

    int RenderQueue() const;
    bool IsTransparent() const {
        return shader == ShaderKind::Transparent || shader == ShaderKind::Additive || shader == ShaderKind::UnlitTransparent;
    }

    void SetColor(const std::string& property, Color c);
    Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float v);
    float GetFloat(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// Per-renderer overrides that leave the shared material alone.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    bool TryGetColor(const std::string& property, Color& out) const;
    bool TryGetFloat(const std::string& property, float& out) const;
    Color GetColor(const std::string& property) const;
    float GetFloat(const std::string& property) const;
    bool IsEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear() { colors_.clear(); floats_.clear(); }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace platform
