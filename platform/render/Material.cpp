#include "platform/render/Material.h"

namespace platform {

Material::Material(ShaderKind kind, std::string n) : name(std::move(n)), shader(kind) {}

std::shared_ptr<Material> Material::Create(ShaderKind kind, Color c, std::string n) {
    auto m = std::make_shared<Material>(kind, std::move(n));
    m->color = c;
    return m;
}

int Material::RenderQueue() const {
    // Any value from 0 up is an explicit choice; the default of -1 falls through to the queue
    // implied by the shader.
    if (renderQueue >= 0) return renderQueue;
    return IsTransparent() ? 3000 : 2000;
}

void Material::SetColor(const std::string& p, Color c) {
    if (p == "_Color") color = c;
    else if (p == "_EmissionColor") emissionColor = c;
    else colors_[p] = c;
}

Color Material::GetColor(const std::string& p) const {
    if (p == "_Color") return color;
    if (p == "_EmissionColor") return emissionColor;
    // A missing name reads as clear, the same as a stored clear colour; HasProperty tells the two
    // apart.
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::clear : it->second;
}

void Material::SetFloat(const std::string& p, float v) {
    if (p == "_Glossiness" || p == "_Smoothness") smoothness = v;
    else if (p == "_Saturation") saturation = v;
    else if (p == "_Reflectivity") reflectivity = v;
    else if (p == "_Metallic") metallic = v;
    else floats_[p] = v;
}

float Material::GetFloat(const std::string& p) const {
    if (p == "_Glossiness" || p == "_Smoothness") return smoothness;
    if (p == "_Saturation") return saturation;
    if (p == "_Reflectivity") return reflectivity;
    if (p == "_Metallic") return metallic;
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

// A null texture removes a map entry, so HasProperty turns false for it, while _MainTex becomes
// null and still counts as present.
void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) {
    if (p == "_MainTex") mainTexture = std::move(t);
    else if (t) textures_[p] = std::move(t);
    else textures_.erase(p);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    if (p == "_MainTex") return mainTexture;
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& p) const {
    return p == "_Color" || p == "_EmissionColor" || p == "_MainTex" || p == "_Glossiness" || p == "_Smoothness" ||
           p == "_Saturation" || p == "_Reflectivity" || p == "_Metallic" || colors_.count(p) || floats_.count(p) || textures_.count(p);
}

// On a miss out keeps its old value, so a caller can preload it with a fallback.
bool MaterialPropertyBlock::TryGetColor(const std::string& p, Color& out) const {
    auto it = colors_.find(p);
    if (it == colors_.end()) return false;
    out = it->second;
    return true;
}
bool MaterialPropertyBlock::TryGetFloat(const std::string& p, float& out) const {
    auto it = floats_.find(p);
    if (it == floats_.end()) return false;
    out = it->second;
    return true;
}
Color MaterialPropertyBlock::GetColor(const std::string& p) const {
    Color c;
    return TryGetColor(p, c) ? c : Color::clear;
}
float MaterialPropertyBlock::GetFloat(const std::string& p) const {
    float f = 0;
    return TryGetFloat(p, f) ? f : 0.0f;
}

}  // namespace platform
