#include "platform/render/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
const std::string kSplat[Terrain::kMaxLayers] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
const std::string kSplatST[Terrain::kMaxLayers] = {"_Splat0_ST", "_Splat1_ST", "_Splat2_ST", "_Splat3_ST"};
}  // namespace

Terrain::Terrain() : material_(Material::Create(ShaderKind::Terrain, Color::white, "Terrain")) {
    material_->smoothness = 0.12f;
    SetSharedMaterial(material_);
}

// The base call puts the terrain in the renderer registry. A source set before Awake is kept.
void Terrain::Awake() {
    Renderer::Awake();
    if (!source_) source_ = GetComponent<TerrainCollider>();
}

void Terrain::SetSource(TerrainCollider* collider) {
    source_ = collider;
    // Forgetting the built buffer makes Stale true for a collider with heights, so the next reader
    // rebuilds from the new source.
    builtHeights_ = nullptr;
    builtCount_ = 0;
}

TerrainCollider* Terrain::Source() const {
    if (!source_) return GetComponent<TerrainCollider>();
    return source_.Get();
}

void Terrain::SetLayers(std::vector<TerrainLayer> layers) {
    layers_ = std::move(layers);
    if (static_cast<int>(layers_.size()) > kMaxLayers && !warnedLayers_) {
        warnedLayers_ = true;
        Log::Warning(Format("Terrain on '{0}': {1} layers, only the first {2} are drawn", GetGameObject().Name(),
                            layers_.size(), kMaxLayers));
    }
    ApplyLayers();
}

void Terrain::ApplyLayers() {
    const TerrainCollider* src = Source();
    const Vector2 size = src ? src->Field().size : Vector2{1, 1};
    const int n = std::min<int>(static_cast<int>(layers_.size()), kMaxLayers);
    // Slots without a layer are written too, which clears textures left by an earlier, longer
    // list. A 200 m field with 4 m tiles repeats 50 times; tile sizes near zero fall back to one
    // repeat instead of dividing by them. The y of both sizes runs along world z for an unrotated
    // terrain.
    for (int i = 0; i < kMaxLayers; ++i) {
        const TerrainLayer* l = i < n ? &layers_[static_cast<std::size_t>(i)] : nullptr;
        material_->SetTexture(kSplat[i], l ? l->texture : nullptr);
        // Repeats across the whole field (the surface's uv runs 0..1).
        float sx = l && l->tileSize.x > 1e-4f ? size.x / l->tileSize.x : 1.0f;
        float sz = l && l->tileSize.y > 1e-4f ? size.y / l->tileSize.y : 1.0f;
        material_->SetColor(kSplatST[i], Color(sx, sz, 0, 0));
    }
    material_->SetFloat("_LayerCount", static_cast<float>(std::max(n, 1)));
}

// Compares buffer addresses and counts, not contents. Values edited in place keep both, so such a
// change needs an explicit Refresh. Without a source, a leftover mesh counts as stale so that
// Rebuild drops it.
bool Terrain::Stale() const {
    const TerrainCollider* src = Source();
    if (!src) return mesh_ != nullptr;
    const auto& f = src->Field();
    const float* w = f.weights.empty() ? nullptr : f.weights.front().data();
    return !mesh_ || f.heights.data() != builtHeights_ || f.heights.size() != builtCount_ ||
           f.weights.size() != builtLayers_ || w != builtWeights_;
}

void Terrain::Refresh() {
    Rebuild();
    ApplyLayers();
}

namespace {

bool UsableField(const TerrainCollider::HeightField& f) {
    return !f.heights.empty() && f.resolutionX >= 2 && f.resolutionZ >= 2 &&
           f.heights.size() >= static_cast<std::size_t>(f.resolutionX) * static_cast<std::size_t>(f.resolutionZ);
}

// The surface of a height field: one vertex per sample, normals from the slopes.
void FillSurface(Mesh& mesh, const TerrainCollider::HeightField& field) {
    const TerrainCollider::HeightField* f = &field;
    const int rx = f->resolutionX, rz = f->resolutionZ;
    const float dx = f->size.x / static_cast<float>(rx - 1), dz = f->size.y / static_cast<float>(rz - 1);
    auto h = [&](int i, int k) {
        i = std::clamp(i, 0, rx - 1);
        k = std::clamp(k, 0, rz - 1);
        return f->heights[static_cast<std::size_t>(k) * rx + i];
    };
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    v.reserve(f->heights.size());
    n.reserve(f->heights.size());
    uv.reserve(f->heights.size());
    for (int k = 0; k < rz; ++k)
        for (int i = 0; i < rx; ++i) {
            v.push_back({static_cast<float>(i) * dx, h(i, k), static_cast<float>(k) * dz});
            // Central differences (one-sided at the border).
            float sx = (h(i + 1, k) - h(i - 1, k)) / (dx * static_cast<float>(std::min(i + 1, rx - 1) - std::max(i - 1, 0)));
            float sz = (h(i, k + 1) - h(i, k - 1)) / (dz * static_cast<float>(std::min(k + 1, rz - 1) - std::max(k - 1, 0)));
            n.push_back(Vector3{-sx, 1.0f, -sz}.Normalized());
            uv.push_back({static_cast<float>(i) / static_cast<float>(rx - 1), static_cast<float>(k) / static_cast<float>(rz - 1)});
        }
    // Split each cell along the same diagonal as the physics height field.
    std::vector<std::uint32_t> idx;
    idx.reserve(static_cast<std::size_t>(rx - 1) * (rz - 1) * 6);
    const auto row = static_cast<std::uint32_t>(rx);
    for (int k = 0; k < rz - 1; ++k)
        for (int i = 0; i < rx - 1; ++i) {
            std::uint32_t a = static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(i), b = a + 1, c = a + row, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    mesh.Clear();
    mesh.SetVertices(std::move(v));
    mesh.SetNormals(std::move(n));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(idx));
    mesh.RecalculateBounds();
}

}  // namespace

void Terrain::Rebuild() const {
    const TerrainCollider* src = Source();
    const TerrainCollider::HeightField* f = src ? &src->Field() : nullptr;
    if (!f || !UsableField(*f)) {
        mesh_.reset();
        weights_.reset();
        builtHeights_ = nullptr;
        builtCount_ = 0;
        return;
    }
    builtHeights_ = f->heights.data();
    builtCount_ = f->heights.size();
    builtLayers_ = f->weights.size();
    builtWeights_ = f->weights.empty() ? nullptr : f->weights.front().data();

    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>("Terrain");
        // Rebuilt from the height field when that changes, or when the GPU copy is lost.
        mesh_->isReadable = false;
        mesh_->remake = [this, line = GetLifeline()](Mesh& m) {
            const TerrainCollider* s = line->alive ? Source() : nullptr;
            if (!s || !UsableField(s->Field())) return false;
            FillSurface(m, s->Field());
            return true;
        };
    }
    FillSurface(*mesh_, *f);

    // Weights of the first four layers, normalised; no weights means all layer 0.
    int wx = f->weightResolutionX, wz = f->weightResolutionZ;
    const bool has = !f->weights.empty() && wx > 0 && wz > 0;
    if (!has) wx = wz = 1;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(wx) * wz * 4, 0);
    const std::size_t layers = std::min<std::size_t>(f->weights.size(), kMaxLayers);
    for (std::size_t p = 0; p < static_cast<std::size_t>(wx) * wz; ++p) {
        float w[kMaxLayers] = {0, 0, 0, 0};
        float sum = 0;
        for (std::size_t l = 0; has && l < layers; ++l) {
            float x = f->weights[l][p];
            w[l] = std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
            sum += w[l];
        }
        if (sum <= 1e-6f) {
            w[0] = 1;
            sum = 1;
        }
        for (int l = 0; l < kMaxLayers; ++l) px[p * 4 + l] = static_cast<std::uint8_t>(std::lround(w[l] / sum * 255.0f));
    }
    weights_ = Texture::Create(wx, wz, std::move(px), "Terrain-Weights");
    weights_->wrap = TextureWrap::Clamp;
    weights_->filter = TextureFilter::Bilinear;
    material_->SetTexture("_Control", weights_);
}

const Mesh* Terrain::SurfaceMesh() const {
    if (Stale()) Rebuild();
    return mesh_.get();
}

const Texture* Terrain::WeightTexture() const {
    if (Stale()) Rebuild();
    return weights_.get();
}

const Bounds* Terrain::LocalBounds() const {
    const Mesh* m = SurfaceMesh();
    return m ? &m->GetBounds() : nullptr;
}

void Terrain::CollectDraws(const Camera& camera, DrawList& out) {
    if (Stale()) Refresh();
    if (!mesh_) return;
    AddMeshDraws(*mesh_, LocalToWorldMatrix(GetTransform()), out, camera);
}

}  // namespace platform
