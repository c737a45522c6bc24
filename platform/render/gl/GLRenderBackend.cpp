#include "platform/render/gl/GLRenderBackend.h"

// epoxy before anything that could pull in GL headers.
#include <epoxy/gl.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/Shaders.h"

namespace platform {

namespace {
// Cleared when the backend goes, so late mesh releases do not touch a dead context.
bool g_glAlive = false;
// Raised when the context is lost: names made before belong to no context now,
// and deleting them could delete a new object that was given the same name.
unsigned g_contextGeneration = 0;

struct GLMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    unsigned generation = g_contextGeneration;
    std::vector<std::pair<std::size_t, GLsizei>> submeshes;  // byte offset, index count
    ~GLMesh() {
        if (!g_glAlive || generation != g_contextGeneration || !SDL_GL_GetCurrentContext()) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    }
};

// Interleaved vertex layout, 36 bytes: 12 for position, 12 for normal, 8 for uv and 4 for colour.
// The attribute pointers in Upload are taken from these offsets, so a new field needs an attribute
// there and in the shaders.
struct PackedVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

GLuint Compile(GLenum type, const char* body, const char* what) {
    // The context decides: a GL ES context (a phone, or --gles) takes the ES preamble.
    const std::string text = glsl::StageSource(body, glsl::kMobileBuild || !epoxy_is_desktop_gl());
    const char* src = text.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(Format("GL: shader '{0}' does not compile: {1}", what, log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two stage bodies and returns 0 on failure with nothing left allocated.
// Both stages are compiled before either is checked, so errors in both reach the log in one run.
GLuint Link(const char* vs, const char* fs, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here. GL frees them together with the program,
    // so no separate handles have to be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(Format("GL: program '{0}' does not link: {1}", what, log));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Alpha is passed through unchanged because it is a blend factor, not an amount of light.
Color ToLinear(Color c) { return Color(Color::GammaToLinearSpace(c.r), Color::GammaToLinearSpace(c.g),
                                       Color::GammaToLinearSpace(c.b), c.a); }
// HDR colours: the gamma curve on the 0..1 part, the rest scales linearly.
Color HdrToLinear(Color c) {
    // For (4, 2, 0) the divisor is 4, the curve runs on (1, 0.5, 0), and the result is multiplied
    // by 4 again. A colour with no channel above 1 gets a divisor of 1 and so matches ToLinear.
    float m = std::max(1.0f, c.MaxColorComponent());
    Color l = ToLinear(Color(c.r / m, c.g / m, c.b / m, c.a));
    return Color(l.r * m, l.g * m, l.b * m, c.a);
}

// An offscreen framebuffer with a colour texture and an optional depth buffer. There is no
// destructor, so the owner must call Release while the context is current.
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    // Zeroing the names makes a second call harmless, and zeroing the size makes BeginFrame's
    // comparison see the target as missing.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        w = h = 0;
    }
    // RGBA16F when the driver takes it, RGBA8 otherwise.
    bool Make(int width, int height, bool withDepth, bool hdr = true) {
        // Any earlier attachments go first, so Make doubles as the resize path. It leaves its own
        // framebuffer bound, and callers must bind the one they want afterwards.
        Release();
        // The size is stored before the outcome is known. After a failure BeginFrame therefore
        // does not try again until the requested size changes.
        w = width;
        h = height;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps filter taps near the border from wrapping round and picking up the
        // opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // The depth buffer does not depend on the colour format, so it is attached once, outside
        // the format loop.
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        // Formats are tried in order of preference, giving the same texture new storage each time.
        // The first one that makes the framebuffer complete wins.
        for (GLenum fmt : {GL_RGBA16F, GL_RGBA8}) {
            if (!hdr && fmt == GL_RGBA16F) continue;
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), w, h, 0, GL_RGBA,
                         fmt == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        }
        return false;
    }
};
}  // namespace

struct GLRenderBackend::Impl {
    static constexpr int kControlUnit = 2, kSplatUnit = 3;
    GLuint scene = 0, depthProg = 0, sky = 0, bright = 0, blur = 0, composite = 0, prog2d = 0;
    GLuint emptyVao = 0, instVbo = 0, white = 0;
    GLuint vao2d = 0, vbo2d = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    RenderTarget hdr, bloomA, bloomB, final;
    int frameW = 0, frameH = 0;
    std::vector<float> instances;
    std::size_t instCapacity = 0;  // bytes allocated in instVbo
    struct TrackedTexture {
        std::shared_ptr<const Lifeline> line;
        GLuint name;
        Texture* texture;  // valid while line is alive
    };
    std::vector<TrackedTexture> textures;
    // Meshes found undrawable after a lost context (each logged once).
    // Keyed by address, with the mesh's lifeline: one gone (its level unloaded)
    // is no longer missing, and a new mesh at its address is a new one.
    std::unordered_map<const Mesh*, std::shared_ptr<const Lifeline>> lostMeshes;

    // Uniform locations of the scene program.
    struct {
        GLint viewProj, shadowVP, uvst, tex, shadow, color, emission, mode, smooth, camPos, ambient, hasSun, sunDir,
            sunColor, shadows, shadowStrength, shadowTexel, lightCount, lightPos, lightColor, lightDir, fogMode,
            fogParams, fogColor, splatST, layerCount, lightMask, sunLit, saturation, reflect, metal, skyTop, skyHorizon,
            skyClouds, contactCount, contactPos, contactAxes, contactStrength;
    } u{};

    // A name the linker dropped or never saw gives -1, which the glUniform calls silently ignore.
    GLint Loc(GLuint p, const char* n) { return glGetUniformLocation(p, n); }

    bool Init() {
        GLuint* slots[] = {&scene, &depthProg, &sky, &bright, &blur, &composite, &prog2d};
        static_assert(std::size(slots) == std::size(glsl::kPrograms));
        for (std::size_t i = 0; i < std::size(slots); ++i)
            *slots[i] = Link(glsl::kPrograms[i].vertex, glsl::kPrograms[i].fragment, glsl::kPrograms[i].name);
        if (!scene || !depthProg || !sky || !bright || !blur || !composite || !prog2d) return false;
        u.viewProj = Loc(scene, "uViewProj");
        u.shadowVP = Loc(scene, "uShadowVP");
        u.uvst = Loc(scene, "uUVST");
        u.tex = Loc(scene, "uTex");
        u.shadow = Loc(scene, "uShadow");
        u.color = Loc(scene, "uColor");
        u.emission = Loc(scene, "uEmission");
        u.mode = Loc(scene, "uMode");
        u.smooth = Loc(scene, "uSmooth");
        u.camPos = Loc(scene, "uCamPos");
        u.ambient = Loc(scene, "uAmbient");
        u.hasSun = Loc(scene, "uHasSun");
        u.sunDir = Loc(scene, "uSunDir");
        u.sunColor = Loc(scene, "uSunColor");
        u.shadows = Loc(scene, "uShadows");
        u.shadowStrength = Loc(scene, "uShadowStrength");
        u.shadowTexel = Loc(scene, "uShadowTexel");
        u.lightCount = Loc(scene, "uLightCount");
        u.lightPos = Loc(scene, "uLightPos");
        u.lightColor = Loc(scene, "uLightColor");
        u.lightDir = Loc(scene, "uLightDir");
        u.fogMode = Loc(scene, "uFogMode");
        u.fogParams = Loc(scene, "uFogParams");
        u.fogColor = Loc(scene, "uFogColor");
        u.splatST = Loc(scene, "uSplatST");
        u.layerCount = Loc(scene, "uLayerCount");
        u.lightMask = Loc(scene, "uLightMask");
        u.sunLit = Loc(scene, "uSunLit");
        u.saturation = Loc(scene, "uSaturation");
        u.reflect = Loc(scene, "uReflect");
        u.metal = Loc(scene, "uMetal");
        u.skyTop = Loc(scene, "uSkyTop");
        u.skyHorizon = Loc(scene, "uSkyHorizon");
        u.skyClouds = Loc(scene, "uSkyClouds");
        u.contactCount = Loc(scene, "uContactCount");
        u.contactPos = Loc(scene, "uContactPos");
        u.contactAxes = Loc(scene, "uContactAxes");
        u.contactStrength = Loc(scene, "uContactStrength");
        // Texture units: 0 main, 1 shadow map, 2 terrain weights, 3..6 terrain layers.
        glUseProgram(scene);
        glUniform1i(Loc(scene, "uControl"), kControlUnit);
        const char* splats[4] = {"uSplat0", "uSplat1", "uSplat2", "uSplat3"};
        for (int i = 0; i < 4; ++i) glUniform1i(Loc(scene, splats[i]), kSplatUnit + i);
        glUseProgram(0);

        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instVbo);
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenVertexArrays(1, &vao2d);
        glGenBuffers(1, &vbo2d);
        glBindVertexArray(vao2d);
        glBindBuffer(GL_ARRAY_BUFFER, vbo2d);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);
        return true;
    }

    // Also runs after an Init that stopped early. GL ignores the name 0 in its delete calls, so
    // members that were never created need no check.
    void Release() {
        for (GLuint p : {scene, depthProg, sky, bright, blur, composite, prog2d})
            if (p) glDeleteProgram(p);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &vao2d);
        glDeleteBuffers(1, &vbo2d);
        glDeleteBuffers(1, &instVbo);
        glDeleteTextures(1, &white);
        for (auto& t : textures) glDeleteTextures(1, &t.name);
        // Must come after the loop above, because it clears the list that holds the names to
        // delete.
        ForgetTextures();
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        hdr.Release();
        bloomA.Release();
        bloomB.Release();
        final.Release();
    }

    void EnsureShadowMap(int size) {
        if (shadowSize == size && shadowFbo) return;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // 16 bits hold the sun's depth range to a few millimetres, in half the memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GL: the shadow map framebuffer is incomplete; shadows are off");
    }

    // Null when the mesh cannot be drawn: its GPU copy went with a lost context
    // and it kept no CPU copy that its owner could make again.
    GLMesh* Upload(const Mesh& mesh) {
        auto* m = const_cast<Mesh*>(&mesh);
        if (m->gpu && static_cast<GLMesh*>(m->gpu.get())->generation != g_contextGeneration) {
            m->gpu.reset();  // dropped without GL calls (see ~GLMesh)
            if (m->CpuCopyReleased() && !(m->remake && m->remake(*m) && !m->CpuCopyReleased())) {
                auto [at, fresh] = lostMeshes.try_emplace(m, m->GetLifeline());
                if (!fresh && !at->second->alive) {
                    at->second = m->GetLifeline();
                    fresh = true;
                }
                if (fresh)
                    Log::Error(Format("GL: mesh '{0}' lost its GPU copy with the context and cannot be made again; "
                                      "it is not drawn until the level is loaded again", m->name));
                return nullptr;
            }
        }
        if (m->CpuCopyReleased() && !m->gpu) return nullptr;
        if (m->gpu && m->gpuVersion == mesh.Version()) return static_cast<GLMesh*>(m->gpu.get());
        std::shared_ptr<GLMesh> g = m->gpu ? std::static_pointer_cast<GLMesh>(m->gpu) : nullptr;
        if (!g) {
            g = std::make_shared<GLMesh>();
            glGenVertexArrays(1, &g->vao);
            glGenBuffers(1, &g->vbo);
            glGenBuffers(1, &g->ebo);
            glBindVertexArray(g->vao);
            glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
            const GLsizei st = sizeof(PackedVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(PackedVertex, pos)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
            glBindBuffer(GL_ARRAY_BUFFER, instVbo);
            for (int c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(4 + c);
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(static_cast<std::size_t>(c) * 16));
                glVertexAttribDivisor(4 + c, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
            glBindVertexArray(0);
        }
        const auto& v = mesh.Vertices();
        const auto& n = mesh.Normals();
        const auto& uv = mesh.UV();
        const auto& col = mesh.Colors();
        std::vector<PackedVertex> packed(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            PackedVertex& p = packed[i];
            p.pos[0] = v[i].x; p.pos[1] = v[i].y; p.pos[2] = v[i].z;
            Vector3 nn = i < n.size() ? n[i] : Vector3::up;
            p.normal[0] = nn.x; p.normal[1] = nn.y; p.normal[2] = nn.z;
            Vector2 t = i < uv.size() ? uv[i] : Vector2::zero;
            p.uv[0] = t.x; p.uv[1] = t.y;
            Color32 c = i < col.size() ? col[i] : Color32(255, 255, 255, 255);
            p.color[0] = c.r; p.color[1] = c.g; p.color[2] = c.b; p.color[3] = c.a;
        }
        std::vector<std::uint32_t> idx;
        g->submeshes.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& t = mesh.GetTriangles(s);
            g->submeshes.push_back({idx.size() * sizeof(std::uint32_t), static_cast<GLsizei>(t.size())});
            idx.insert(idx.end(), t.begin(), t.end());
        }
        // Meshes that change every frame (effects) stream; the rest are static.
        const GLenum usage = m->gpu ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), usage);
        m->gpu = g;
        m->gpuVersion = mesh.Version();
        // Scenery nobody reads back lives on in the GPU copy only.
        if (!mesh.isReadable) m->ReleaseCpuCopy();
        return g.get();
    }

    // Returns an up-to-date GL name for the texture, uploading if needed. An upload binds to the
    // active unit, so callers select their unit before calling, and the bind that follows lands on
    // the same one.
    GLuint TextureName(const Texture* t) {
        if (!t) return white;
        auto* tex = const_cast<Texture*>(t);
        if (tex->gpuHandle && tex->gpuVersion == t->Version()) return tex->gpuHandle;
        // A name is generated and tracked once. Later versions upload into the same name, so the
        // list gets no duplicate entry.
        if (!tex->gpuHandle) {
            glGenTextures(1, &tex->gpuHandle);
            textures.push_back({t->GetLifeline(), tex->gpuHandle, tex});
        }
        glBindTexture(GL_TEXTURE_2D, tex->gpuHandle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
        // Only trilinear textures get a mip chain. The others must use a minifying filter without
        // mips, because GL's default expects the smaller levels and would treat the texture as
        // incomplete.
        const bool mips = t->filter == TextureFilter::Trilinear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        GLint mag = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        tex->gpuVersion = t->Version();
        return tex->gpuHandle;
    }

    // A texture outliving this renderer uploads again into the next one.
    void ForgetTextures() {
        for (auto& t : textures)
            if (t.line->alive) t.texture->gpuHandle = 0;
        textures.clear();
    }

    // Frees the names of textures destroyed since the last sweep. BeginFrame calls it while this
    // context is in use, so destroying a texture elsewhere needs no GL call.
    void SweepTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->line->alive) {
                glDeleteTextures(1, &it->name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Tells whether two items can share one instanced call, where only the model matrix varies. An
    // item with a property block is always drawn alone, because its overrides are set as uniforms
    // for the whole call.
    static bool Batchable(const DrawItem& a, const DrawItem& b) {
        return a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material && !a.block && !b.block &&
               a.lightMask == b.lightMask && a.sunLit == b.sunLit;
    }

    static constexpr GLsizei kInstanceBytes = 16 * sizeof(float);

    // One upload of every model matrix a camera draws (shadow casters, opaque,
    // transparent, in list order) instead of one per draw call: the driver keeps
    // a buffer alive for each upload until the frame is drawn. Returns where
    // each list starts, in instances.
    std::array<std::size_t, 3> StageInstances(const CameraFrame& f, bool withShadows) {
        const std::vector<DrawItem>* lists[3] = {&f.shadowCasters, &f.opaque, &f.transparent};
        std::array<std::size_t, 3> first{};
        std::size_t total = 0;
        for (int l = 0; l < 3; ++l) {
            first[l] = total;
            if (l == 0 && !withShadows) continue;
            total += lists[l]->size();
        }
        instances.resize(total * 16);
        for (int l = 0; l < 3; ++l) {
            if (l == 0 && !withShadows) continue;
            const auto& items = *lists[l];
            for (std::size_t k = 0; k < items.size(); ++k) items[k].model.CopyTo(&instances[(first[l] + k) * 16]);
        }
        const std::size_t bytes = instances.size() * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, instVbo);
        if (bytes > instCapacity) {
            // Grow in steps so a frame with a few more items does not reallocate.
            instCapacity = std::max<std::size_t>(bytes + bytes / 2, 64 * 1024);
        }
        // Orphan then fill: the driver may hand back the old storage once the
        // frame that used it is done, and never waits for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instCapacity), nullptr, GL_STREAM_DRAW);
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        return first;
    }

    // Draws items [i, j) sharing mesh and material as one instanced call; their
    // matrices start at instance `firstInstance + i` of the staged buffer.
    void DrawRun(const std::vector<DrawItem>& items, std::size_t firstInstance, std::size_t i, std::size_t j,
                 RenderStats& stats, bool shadowPass) {
        const DrawItem& d = items[i];
        GLMesh* g = Upload(*d.mesh);
        if (!g || static_cast<std::size_t>(d.submesh) >= g->submeshes.size()) return;
        auto [offset, count] = g->submeshes[d.submesh];
        if (count == 0) return;
        // The pass's matrices are already in instVbo (StageInstances); point this
        // mesh's instance attributes at the run's slice of it.
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instVbo);
        const std::size_t at = (firstInstance + i) * kInstanceBytes;
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceBytes,
                                  reinterpret_cast<void*>(at + static_cast<std::size_t>(c) * 16));
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset),
                                static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        if (shadowPass) ++stats.shadowDrawCalls;
        stats.triangles += static_cast<int>(count / 3 * (j - i));
        stats.batchedItems += static_cast<int>(j - i - 1);
    }

    void SetMaterial(const DrawItem& d) {
        const Material& m = *d.material;
        Color color = m.color, emission = m.emissionColor;
        float smooth = m.smoothness, saturation = m.saturation, reflectivity = m.reflectivity, metallic = m.metallic;
        if (d.block) {
            d.block->TryGetColor("_Color", color);
            d.block->TryGetColor("_EmissionColor", emission);
            d.block->TryGetFloat("_Glossiness", smooth);
            d.block->TryGetFloat("_Saturation", saturation);
            d.block->TryGetFloat("_Reflectivity", reflectivity);
            d.block->TryGetFloat("_Metallic", metallic);
        }
        // Unlit shaders mirror nothing; a bad number mirrors nothing either.
        const bool lit = m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent ||
                         m.shader == ShaderKind::Emissive;
        glUniform1f(u.reflect, lit && std::isfinite(reflectivity) ? std::clamp(reflectivity, 0.0f, 1.0f) : 0.0f);
        glUniform1f(u.metal, std::isfinite(metallic) ? std::clamp(metallic, 0.0f, 1.0f) : 0.0f);
        Color lc = ToLinear(color);
        glUniform4f(u.color, lc.r, lc.g, lc.b, color.a);
        Color le = HdrToLinear(emission);
        glUniform3f(u.emission, le.r, le.g, le.b);
        int mode = 0;
        if (m.shader == ShaderKind::Unlit || m.shader == ShaderKind::UnlitTransparent) mode = 1;
        if (m.shader == ShaderKind::Additive) mode = 2;
        if (m.shader == ShaderKind::Terrain) {
            mode = 3;
            BindTerrain(m);
        }
        glUniform1i(u.mode, mode);
        glUniform1f(u.smooth, std::clamp(smooth, 0.0f, 1.0f));
        glUniform1f(u.saturation, std::isfinite(saturation) ? std::clamp(saturation, 0.0f, 1.0f) : 1.0f);
        glUniform4f(u.uvst, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureName(m.mainTexture.get()));
        glUniform1i(u.shadows, d.receiveShadows && currentShadows ? 1 : 0);
        if (m.shader == ShaderKind::Transparent || m.shader == ShaderKind::UnlitTransparent) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else if (m.shader == ShaderKind::Additive) glBlendFunc(GL_ONE, GL_ONE);
    }

    // Binds the weight map and four layer textures to their fixed units and sends the tiling of
    // each layer. A layer without a texture gets the white texel.
    void BindTerrain(const Material& m) {
        static const std::string splat[4] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
        static const std::string st[4] = {"_Splat0_ST", "_Splat1_ST", "_Splat2_ST", "_Splat3_ST"};
        glActiveTexture(GL_TEXTURE0 + kControlUnit);
        glBindTexture(GL_TEXTURE_2D, TextureName(m.GetTexture("_Control").get()));
        float tiles[16];
        for (int i = 0; i < 4; ++i) {
            glActiveTexture(GL_TEXTURE0 + kSplatUnit + i);
            glBindTexture(GL_TEXTURE_2D, TextureName(m.GetTexture(splat[i]).get()));
            // Red and green carry the scale, blue and alpha the offset. The fallback (1, 1, 0, 0)
            // therefore means no scaling and no shift.
            Color c = m.HasProperty(st[i]) ? m.GetColor(st[i]) : Color(1, 1, 0, 0);
            tiles[i * 4] = c.r; tiles[i * 4 + 1] = c.g; tiles[i * 4 + 2] = c.b; tiles[i * 4 + 3] = c.a;
        }
        glUniform4fv(u.splatST, 4, tiles);
        glUniform1i(u.layerCount, std::clamp(static_cast<int>(m.GetFloat("_LayerCount")), 1, 4));
        // SetMaterial and TextureName's other callers go on with unit 0, so the selection is put
        // back.
        glActiveTexture(GL_TEXTURE0);
    }

    // Which lights reach the item; set per draw run (items batch only when these match).
    void SetLightMask(const DrawItem& d) {
        glUniform1i(u.lightMask, static_cast<GLint>(d.lightMask));
        glUniform1i(u.sunLit, d.sunLit ? 1 : 0);
    }

    // Set at the start of DrawCamera and read by SetMaterial, so an item samples the shadow map
    // only if this camera has rendered one.
    bool currentShadows = false;
};

GLRenderBackend::GLRenderBackend(SDL_Window* window)
    : window_(window), context_(SDL_GL_GetCurrentContext()) {
    // Meshes that outlived an earlier renderer (shared models) hold names of its context.
    ++g_contextGeneration;
    impl_ = std::make_unique<Impl>();
    g_glAlive = true;
    ok_ = impl_->Init();
}

GLRenderBackend::~GLRenderBackend() {
    // The window may have taken the context (and every GL object) with it already.
    if (impl_ && SDL_GL_GetCurrentContext()) impl_->Release();
    else if (impl_) impl_->ForgetTextures();
    // Comes after Release. From here on, meshes that are still alive drop their names without
    // calling GL.
    g_glAlive = false;
}

bool GLRenderBackend::RestoreAfterContextLoss() {
    // The old names died with the old context: forget them, never delete them.
    if (impl_) impl_->ForgetTextures();
    ++g_contextGeneration;
    context_ = SDL_GL_GetCurrentContext();
    impl_ = std::make_unique<Impl>();
    g_glAlive = true;
    ok_ = impl_->Init();
    if (!ok_) Log::Error("GL: the renderer could not start again after the context was lost");
    return ok_;
}

bool GLRenderBackend::ContextLost() const {
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current || !impl_) return false;
    // Names are small numbers every context hands out again: in another context
    // they name someone else's objects, or none.
    if (current != context_ || !ok_) return true;
    // The same context, lost and made anew (a phone back from the background),
    // holds none of them. A vertex array too: a context sharing objects with the
    // old one would keep programs, never vertex arrays.
    return !glIsProgram(impl_->scene) || !glIsVertexArray(impl_->vao2d);
}

bool GLRenderBackend::ContextChanged() const { return SDL_GL_GetCurrentContext() != context_; }

int GLRenderBackend::LostMeshCount() const {
    if (!impl_) return 0;
    return static_cast<int>(std::count_if(impl_->lostMeshes.begin(), impl_->lostMeshes.end(),
                                          [](const auto& lost) { return lost.second->alive; }));
}

// Gives the size in pixels, which can exceed the window's logical size on high-DPI screens.
// Without a window, or with a zero-sized drawable, it returns false.
bool GLRenderBackend::OutputSize(int& w, int& h) const {
    if (!window_) return false;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 && h > 0;
}

void GLRenderBackend::BeginFrame(int w, int h) {
    if (!ok_) return;  // a context that could not be restored draws nothing
    Impl& I = *impl_;
    I.SweepTextures();
    I.frameW = w;
    I.frameH = h;
    if (I.hdr.w != w || I.hdr.h != h) {
        if (!I.hdr.Make(w, h, true)) Log::Error("GL: the scene framebuffer is incomplete");
        I.bloomA.Make(std::max(1, w / 4), std::max(1, h / 4), false);
        I.bloomB.Make(std::max(1, w / 4), std::max(1, h / 4), false);
        I.final.Make(w, h, false, false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, I.hdr.fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderBackend::DrawCamera(const CameraFrame& f, RenderStats& stats) {
    if (!ok_) return;
    Impl& I = *impl_;
    // Shadow pass.
    I.currentShadows = f.hasSun && f.sunShadows && !f.shadowCasters.empty();
    const std::array<std::size_t, 3> first = I.StageInstances(f, I.currentShadows);
    if (I.currentShadows) {
        I.EnsureShadowMap(shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
        glViewport(0, 0, I.shadowSize, I.shadowSize);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);  // thin and open meshes cast too
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(I.depthProg);
        float m[16];
        f.sunViewProjection.CopyTo(m);
        glUniformMatrix4fv(glGetUniformLocation(I.depthProg, "uViewProj"), 1, GL_FALSE, m);
        const auto& items = f.shadowCasters;
        for (std::size_t i = 0; i < items.size();) {
            std::size_t j = i + 1;
            while (j < items.size() && j - i < 1024 && items[j].mesh == items[i].mesh && items[j].submesh == items[i].submesh) ++j;
            I.DrawRun(items, first[0], i, j, stats, true);
            i = j;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, I.hdr.fbo);
    const Rect& r = f.pixelRect;
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
    glDepthMask(GL_TRUE);
    switch (f.clearFlags) {
        case CameraClearFlags::SolidColor: {
            Color c = ToLinear(f.background);
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Skybox: {
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glUseProgram(I.sky);
            float m[16];
            f.viewProjection.Inverse().CopyTo(m);
            glUniformMatrix4fv(glGetUniformLocation(I.sky, "uInvViewProj"), 1, GL_FALSE, m);
            glUniform3f(glGetUniformLocation(I.sky, "uCamPos"), f.position.x, f.position.y, f.position.z);
            Color s = ToLinear(f.sky), h = ToLinear(f.horizon);
            glUniform3f(glGetUniformLocation(I.sky, "uSky"), s.r, s.g, s.b);
            glUniform3f(glGetUniformLocation(I.sky, "uHorizon"), h.r, h.g, h.b);
            Vector3 sd = f.hasSun ? -f.sun.direction : Vector3::zero;
            Color sc = f.hasSun ? ToLinear(f.sun.color) : Color::black;
            glUniform3f(glGetUniformLocation(I.sky, "uSunDir"), sd.x, sd.y, sd.z);
            glUniform3f(glGetUniformLocation(I.sky, "uSunColor"), sc.r, sc.g, sc.b);
            glUniform4f(glGetUniformLocation(I.sky, "uViewport"), r.x, r.y, r.width, r.height);
            glUniform1f(glGetUniformLocation(I.sky, "uClouds"), f.clouds > 0.0f ? std::min(f.clouds, 1.0f) : 0.0f);
            glBindVertexArray(I.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    glUseProgram(I.scene);
    float m[16];
    f.viewProjection.CopyTo(m);
    glUniformMatrix4fv(I.u.viewProj, 1, GL_FALSE, m);
    f.sunViewProjection.CopyTo(m);
    glUniformMatrix4fv(I.u.shadowVP, 1, GL_FALSE, m);
    glUniform1i(I.u.tex, 0);
    glUniform1i(I.u.shadow, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, I.currentShadows ? I.shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    glUniform3f(I.u.camPos, f.position.x, f.position.y, f.position.z);
    Color amb = ToLinear(f.ambient);
    glUniform3f(I.u.ambient, amb.r, amb.g, amb.b);
    glUniform1i(I.u.hasSun, f.hasSun ? 1 : 0);
    if (f.hasSun) {
        Color sc = HdrToLinear(f.sun.color);
        glUniform3f(I.u.sunDir, -f.sun.direction.x, -f.sun.direction.y, -f.sun.direction.z);
        glUniform3f(I.u.sunColor, sc.r, sc.g, sc.b);
    }
    glUniform1f(I.u.shadowStrength, f.shadowStrength);
    glUniform1f(I.u.shadowTexel, I.shadowSize > 0 ? 1.0f / static_cast<float>(I.shadowSize) : 0.0f);
    const int n = std::min<int>(static_cast<int>(f.lights.size()), kMaxLights);
    float pos[kMaxLights * 4] = {}, col[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {};
    for (int i = 0; i < n; ++i) {
        const LightData& l = f.lights[i];
        Color c = HdrToLinear(l.color);
        pos[i * 4] = l.position.x; pos[i * 4 + 1] = l.position.y; pos[i * 4 + 2] = l.position.z; pos[i * 4 + 3] = l.range;
        col[i * 4] = c.r; col[i * 4 + 1] = c.g; col[i * 4 + 2] = c.b;
        col[i * 4 + 3] = l.type == LightType::Spot ? l.cosOuter : -2.0f;
        dir[i * 4] = l.direction.x; dir[i * 4 + 1] = l.direction.y; dir[i * 4 + 2] = l.direction.z; dir[i * 4 + 3] = l.cosInner;
    }
    glUniform1i(I.u.lightCount, n);
    if (n > 0) {
        glUniform4fv(I.u.lightPos, n, pos);
        glUniform4fv(I.u.lightColor, n, col);
        glUniform4fv(I.u.lightDir, n, dir);
    }
    // Reflections see the sky; a camera without one (a room) mirrors its
    // surroundings as the ambient light and the background colour.
    Color skyTop = ToLinear(f.sky), skyHorizon = ToLinear(f.horizon);
    if (f.clearFlags != CameraClearFlags::Skybox) {
        skyTop = amb;
        skyHorizon = Color::Lerp(ToLinear(f.background), amb, 0.5f);
    }
    glUniform3f(I.u.skyTop, skyTop.r, skyTop.g, skyTop.b);
    glUniform3f(I.u.skyHorizon, skyHorizon.r, skyHorizon.g, skyHorizon.b);
    glUniform1f(I.u.skyClouds, f.clouds > 0.0f ? std::min(f.clouds, 1.0f) : 0.0f);
    const int contacts = std::min<int>(static_cast<int>(f.contactShadows.size()), kMaxContactShadows);
    float cpos[kMaxContactShadows * 4] = {}, caxes[kMaxContactShadows * 4] = {}, cstrength[kMaxContactShadows] = {};
    for (int i = 0; i < contacts; ++i) {
        const ContactShadowData& c = f.contactShadows[i];
        cpos[i * 4] = c.ground.x; cpos[i * 4 + 1] = c.ground.y; cpos[i * 4 + 2] = c.ground.z;
        cpos[i * 4 + 3] = std::max(c.height, 0.01f);
        caxes[i * 4] = c.rightX; caxes[i * 4 + 1] = c.rightZ; caxes[i * 4 + 2] = c.halfWidth; caxes[i * 4 + 3] = c.halfLength;
        cstrength[i] = std::clamp(c.strength, 0.0f, 1.0f);
    }
    glUniform1i(I.u.contactCount, contacts);
    if (contacts > 0) {
        glUniform4fv(I.u.contactPos, contacts, cpos);
        glUniform4fv(I.u.contactAxes, contacts, caxes);
        glUniform1fv(I.u.contactStrength, contacts, cstrength);
    }
    int fogMode = 0;
    if (f.fog.enabled) fogMode = f.fog.mode == FogMode::Linear ? 1 : (f.fog.mode == FogMode::Exponential ? 2 : 3);
    glUniform1i(I.u.fogMode, fogMode);
    glUniform4f(I.u.fogParams, f.fog.density, f.fog.start, f.fog.end, 0);
    Color fc = ToLinear(f.fog.color);
    glUniform3f(I.u.fogColor, fc.r, fc.g, fc.b);

    // Opaque, batched by material and mesh.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed meshes wind clockwise
    const Material* bound = nullptr;
    const MaterialPropertyBlock* boundBlock = nullptr;
    for (std::size_t i = 0; i < f.opaque.size();) {
        std::size_t j = i + 1;
        while (j < f.opaque.size() && j - i < 1024 && Impl::Batchable(f.opaque[i], f.opaque[j])) ++j;
        if (f.opaque[i].material != bound || f.opaque[i].block || boundBlock) {
            I.SetMaterial(f.opaque[i]);
            bound = f.opaque[i].material;
            boundBlock = f.opaque[i].block;
        }
        I.SetLightMask(f.opaque[i]);
        I.DrawRun(f.opaque, first[1], i, j, stats, false);
        i = j;
    }
    // Transparent, back to front, one at a time.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (std::size_t i = 0; i < f.transparent.size(); ++i) {
        I.SetMaterial(f.transparent[i]);
        I.SetLightMask(f.transparent[i]);
        I.DrawRun(f.transparent, first[2], i, i + 1, stats, false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GLRenderBackend::Draw2D(const std::vector<Draw2DBatch>& batches, Vector2 screen, RenderStats& stats) {
    if (!ok_) return;
    Impl& I = *impl_;
    // Glow and tone mapping first, so the 2D pass lands on the final picture.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(I.emptyVao);
    glUseProgram(I.bright);
    glBindFramebuffer(GL_FRAMEBUFFER, I.bloomA.fbo);
    glViewport(0, 0, I.bloomA.w, I.bloomA.h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, I.hdr.color);
    glUniform1i(glGetUniformLocation(I.bright, "uSrc"), 0);
    glUniform2f(glGetUniformLocation(I.bright, "uTexel"), 1.0f / std::max(1, I.hdr.w), 1.0f / std::max(1, I.hdr.h));
    glUniform1f(glGetUniformLocation(I.bright, "uThreshold"), RenderSettings::bloomThreshold);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(I.blur);
    glUniform1i(glGetUniformLocation(I.blur, "uSrc"), 0);
    const GLint step = glGetUniformLocation(I.blur, "uStep");
    for (int pass = 0; pass < 2; ++pass) {
        const float s = pass == 0 ? 1.0f : 2.0f;
        glBindFramebuffer(GL_FRAMEBUFFER, I.bloomB.fbo);
        glBindTexture(GL_TEXTURE_2D, I.bloomA.color);
        glUniform2f(step, s / I.bloomA.w, 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, I.bloomA.fbo);
        glBindTexture(GL_TEXTURE_2D, I.bloomB.color);
        glUniform2f(step, 0, s / I.bloomA.h);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // The finished picture lives in its own target: readable even when the window is hidden.
    glBindFramebuffer(GL_FRAMEBUFFER, I.final.fbo);
    glViewport(0, 0, I.frameW, I.frameH);
    glUseProgram(I.composite);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, I.hdr.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, I.bloomA.color);
    glUniform1i(glGetUniformLocation(I.composite, "uScene"), 0);
    glUniform1i(glGetUniformLocation(I.composite, "uBloom"), 1);
    glUniform1f(glGetUniformLocation(I.composite, "uBloomIntensity"), RenderSettings::bloomIntensity);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls += 6;
    glActiveTexture(GL_TEXTURE0);

    if (batches.empty()) return;
    std::vector<Vertex2D> all;
    for (const auto& b : batches) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
    // Layers ascend; submission order holds within a layer.
    std::vector<std::size_t> order(batches.size());
    std::vector<std::size_t> first(batches.size());
    for (std::size_t i = 0, at = 0; i < batches.size(); ++i) {
        order[i] = i;
        first[i] = at;
        at += batches[i].vertices.size();
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return batches[a].layer < batches[b].layer; });
    glUseProgram(I.prog2d);
    glUniform2f(glGetUniformLocation(I.prog2d, "uScreen"), std::max(1.0f, screen.x), std::max(1.0f, screen.y));
    glUniform1i(glGetUniformLocation(I.prog2d, "uTex"), 0);
    glBindVertexArray(I.vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, I.vbo2d);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Vertex2D)), all.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The 2D pass is in screen pixels; scale to the drawable when they differ (high-DPI).
    const float sx = I.frameW / std::max(1.0f, screen.x), sy = I.frameH / std::max(1.0f, screen.y);
    for (std::size_t k : order) {
        const Draw2DBatch& b = batches[k];
        if (b.clip.width >= 0 && b.clip.height >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clip.x * sx), static_cast<GLint>(b.clip.y * sy),
                      static_cast<GLsizei>(b.clip.width * sx), static_cast<GLsizei>(b.clip.height * sy));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, I.TextureName(b.texture.get()));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first[k]), static_cast<GLsizei>(b.vertices.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(b.vertices.size() / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLRenderBackend::EndFrame() {
    if (!ok_) return;
    Impl& I = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.final.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, I.frameW, I.frameH, 0, 0, I.frameW, I.frameH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLRenderBackend::ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (!ok_) return false;
    Impl& I = *impl_;
    w = I.frameW;
    h = I.frameH;
    if (w <= 0 || h <= 0) return false;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, I.final.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

std::unique_ptr<RenderBackend> RenderSystem::CreateGLBackend(SDL_Window* window) {
    auto b = std::make_unique<GLRenderBackend>(window);
    // On failure the half-built backend is destroyed on return, and its destructor deletes the
    // programs that did link. The caller gets null and has to manage without a renderer.
    if (!b->Ok()) {
        Log::Error("GL: the renderer could not start; nothing will be drawn");
        return nullptr;
    }
    return b;
}

}  // namespace platform
