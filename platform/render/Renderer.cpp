#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> r;
    return r;
}
const Material& MissingMaterial() {
    static const Material m = [] {
        Material x(ShaderKind::Unlit, "Missing");
        x.color = Color::magenta;
        return x;
    }();
    return m;
}
// Exactly the same box (Bounds' own == allows a tolerance).
bool SameBox(const Bounds& a, const Bounds& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
}
Matrix4x4 ModelOf(const Transform& t) {
    Matrix4x4 m;
    float f[16];
    t.LocalToWorld(f);
    for (int c = 0; c < 4; ++c)
        m.SetColumn(c, Vector4{f[c * 4], f[c * 4 + 1], f[c * 4 + 2], f[c * 4 + 3]});
    return m;
}
}  // namespace

// The centre takes the full transform, while the extents use only the absolute values of the 3x3
// part, so translation cannot inflate them. A quarter turn about y turns extents (1, 2, 3) into
// (3, 2, 1).
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    // Extents of a transformed box: |M| times the extents.
    Vector3 e;
    for (int r = 0; r < 3; ++r) {
        float s = 0;
        for (int k = 0; k < 3; ++k) {
            float v = m.Get(r, k);
            s += (v < 0 ? -v : v) * (k == 0 ? local.extents.x : (k == 1 ? local.extents.y : local.extents.z));
        }
        (r == 0 ? e.x : (r == 1 ? e.y : e.z)) = s;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

Renderer::Renderer() = default;
// Virtual dispatch in a destructor stops at this class, so this runs Renderer::OnDestroy, which
// returns early if the entry is already gone. Without it the registry could keep a dangling
// pointer.
Renderer::~Renderer() { OnDestroy(); }

void Renderer::Awake() {
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
}
void Renderer::OnDestroy() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}
const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    sharedMaterials_ = std::move(m);
    instanced_ = false;
}
std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0];
}
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials_.empty()) sharedMaterials_.push_back(std::move(m));
    else sharedMaterials_[0] = std::move(m);
    instanced_ = false;
}
// The copies replace the pointers in the same slots, so SharedMaterials() returns them too from
// then on. Null slots stay null. Setting shared materials clears the flag, and the next call
// copies anew.
const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    if (!instanced_) {
        for (auto& m : sharedMaterials_) {
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->name = m->name + " (Instance)";
            m = std::move(copy);
        }
        instanced_ = true;
    }
    return sharedMaterials_;
}
std::shared_ptr<Material> Renderer::GetMaterial() {
    const auto& m = Materials();
    return m.empty() ? nullptr : m[0];
}

Bounds Renderer::WorldBounds() const {
    const Bounds* local = LocalBounds();
    if (!local) return Bounds(GetTransform().Position(), Vector3::zero);
    // The pose version moves with every change to this transform or an ancestor; the
    // local box is compared by value, as a mesh may change it in place.
    const Transform& t = GetTransform();
    if (!cacheValid_ || cachedPose_ != t.PoseVersion() || !SameBox(cachedLocal_, *local)) {
        cachedLocal_ = *local;
        cachedPose_ = t.PoseVersion();
        cachedWorld_ = TransformBounds(*local, ModelOf(t));
        cacheValid_ = true;
    }
    return cachedWorld_;
}

void Renderer::CollectDraws(const Camera&, DrawList&) {}

void Renderer::AddMeshDraws(const Mesh& mesh, const Matrix4x4& model, DrawList& out, const Camera& camera) {
    const Vector3 camPos = camera.GetTransform().Position();
    const Vector3 camFwd = camera.GetTransform().Forward();
    const float depth = Vector3::Dot(model.GetPosition() - camPos, camFwd);
    const int subs = mesh.SubMeshCount();
    for (int i = 0; i < subs; ++i) {
        if (mesh.IndexCount(i) == 0) continue;
        const Material* mat = nullptr;
        if (sharedMaterials_.empty()) mat = &MissingMaterial();
        else if (static_cast<std::size_t>(i) < sharedMaterials_.size()) mat = sharedMaterials_[i].get();
        if (!mat) continue;  // a submesh without a slot is not drawn
        DrawItem d;
        d.mesh = &mesh;
        d.submesh = i;
        d.material = mat;
        d.block = block_.IsEmpty() ? nullptr : &block_;
        d.model = model;
        d.viewDepth = depth;
        d.castShadows = castShadows;
        d.receiveShadows = receiveShadows;
        d.renderer = this;
        out.items.push_back(d);
    }
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (mesh_ && !instanced_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->name = mesh_->name + " Instance";
        mesh_ = std::move(copy);
    }
    instanced_ = true;
    return mesh_;
}

MeshFilter* MeshRenderer::Filter() const {
    if (MeshFilter* f = filter_.Get()) return f;
    // A failed lookup is repeated on the next call, so a filter added later is still found.
    MeshFilter* f = GetComponent<MeshFilter>();
    filter_ = f;
    return f;
}

const Bounds* MeshRenderer::LocalBounds() const {
    auto* f = Filter();
    if (!f || !f->SharedMesh()) return nullptr;
    return &f->SharedMesh()->GetBounds();
}

void MeshRenderer::CollectDraws(const Camera& camera, DrawList& out) {
    auto* f = Filter();
    if (!f || !f->SharedMesh()) return;
    AddMeshDraws(*f->SharedMesh(), ModelOf(GetTransform()), out, camera);
}

Matrix4x4 LocalToWorldMatrix(const Transform& t) { return ModelOf(t); }

}  // namespace platform
