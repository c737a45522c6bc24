#include "platform/physics/Layers.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace platform {
namespace {

// Usable before any load: layer 0 is named and all layers collide. Bit k of matrix[i] says whether
// layers i and k collide. Runtime edits go to matrix, while loadedMatrix keeps the state
// ResetMatrix returns to.
struct Table {
    std::array<std::string, Layers::kCount> names{"Default"};
    std::vector<std::string> tags{"Untagged"};
    std::array<std::uint32_t, Layers::kCount> loadedMatrix{};
    std::array<std::uint32_t, Layers::kCount> matrix{};
    bool loaded = false;
    Table() {
        loadedMatrix.fill(0xFFFFFFFFu);
        matrix = loadedMatrix;
    }
};

// A function-local static is built on first call, so it is ready even for callers running during
// static initialization.
Table& T() {
    static Table t;
    return t;
}

std::uint64_t g_matrixVersion = 1;

bool InRange(int l) { return l >= 0 && l < Layers::kCount; }

}  // namespace

// The content folder in use (--content-dir), not the one the build was made from.
std::filesystem::path Layers::DefaultPath() { return DataAssets::ContentRoot() / "layers.json"; }

bool Layers::Load(const std::filesystem::path& path) {
    Table& t = T();
    // Records the attempt, not its success: after an explicit Load, even a failed one,
    // EnsureLoaded does not read the default file.
    t.loaded = true;
    std::ifstream in(path);
    if (!in) {
        Log::Error(Format("Layers: cannot open '{0}'; only 'Default' is named", path.string()));
        return false;
    }
    auto fail = [&](const std::string& what) {
        Log::Error(Format("Layers: '{0}': {1}", path.string(), what));
        return false;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) return fail("the top level must be an object");
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].size() != kCount)
        return fail("field 'layers' must be an array of 32 names");
    std::array<std::string, kCount> names;
    for (int i = 0; i < kCount; ++i) {
        if (!j["layers"][i].is_string()) return fail(Format("field 'layers[{0}]' must be a string", i));
        names[i] = j["layers"][i].get<std::string>();
    }
    // Names must be unique, as NameToLayer returns the first match. Empty entries may repeat
    // because they mark unnamed layers.
    for (int i = 0; i < kCount; ++i)
        for (int k = i + 1; k < kCount; ++k)
            if (!names[i].empty() && names[i] == names[k])
                return fail(Format("field 'layers': name '{0}' appears twice", names[i]));
    std::vector<std::string> tags;
    if (j.contains("tags")) {
        if (!j["tags"].is_array()) return fail("field 'tags' must be an array of strings");
        for (const auto& tag : j["tags"]) {
            if (!tag.is_string()) return fail("field 'tags' must be an array of strings");
            tags.push_back(tag.get<std::string>());
        }
    }
    std::array<std::uint32_t, kCount> matrix;
    // Everything collides unless the file lists the pair as an exception.
    matrix.fill(0xFFFFFFFFu);
    if (j.contains("ignoreCollisions")) {
        const auto& pairs = j["ignoreCollisions"];
        if (!pairs.is_array()) return fail("field 'ignoreCollisions' must be an array of name pairs");
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            const auto& pair = pairs[p];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return fail(Format("field 'ignoreCollisions[{0}]' must be a pair of layer names", p));
            // Turns a name into a bit set, so that one layer and the wildcard "*" go through the
            // same code below.
            auto resolve = [&](const std::string& n, std::uint32_t& bits) {
                if (n == "*") { bits = 0xFFFFFFFFu; return true; }
                for (int i = 0; i < kCount; ++i)
                    if (names[i] == n) { bits = 1u << i; return true; }
                return false;
            };
            std::uint32_t a = 0, b = 0;
            const auto na = pair[0].get<std::string>(), nb = pair[1].get<std::string>();
            if (!resolve(na, a)) return fail(Format("field 'ignoreCollisions[{0}]': unknown layer '{1}'", p, na));
            if (!resolve(nb, b)) return fail(Format("field 'ignoreCollisions[{0}]': unknown layer '{1}'", p, nb));
            // Clears both directions to keep the matrix symmetric. For layers 3 and 5, row 3 loses
            // bit 5 and row 5 loses bit 3. For "*" and 5, every row loses bit 5 and row 5 becomes
            // 0.
            for (int i = 0; i < kCount; ++i) {
                if (a & (1u << i)) matrix[i] &= ~b;
                if (b & (1u << i)) matrix[i] &= ~a;
            }
        }
    }
    // All checks have passed; no return with an error may follow, or the table could be left half
    // replaced.
    t.names = names;
    t.tags = tags.empty() ? std::vector<std::string>{"Untagged"} : tags;
    t.loadedMatrix = matrix;
    t.matrix = matrix;
    ++g_matrixVersion;
    return true;
}

// Concurrent first callers wait until the one load is done. A failure is not retried, and the
// built-in defaults stay in use.
void Layers::EnsureLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!T().loaded) Load(DefaultPath());
    });
}

int Layers::NameToLayer(std::string_view name) {
    EnsureLoaded();
    // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (T().names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    EnsureLoaded();
    return InRange(layer) ? T().names[layer] : std::string();
}

std::int32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0) Log::Warning(Format("Layers::GetMask: unknown layer '{0}'", std::string(n)));
        else mask |= 1u << l;
    }
    // Built unsigned because layer 31 uses the sign bit; a mask of that layer alone comes out as
    // -2147483648.
    return static_cast<std::int32_t>(mask);
}

// Returns the live list, whose contents a later successful Load replaces, so do not keep
// references to its elements.
const std::vector<std::string>& Layers::Tags() {
    EnsureLoaded();
    return T().tags;
}

bool Layers::IsTagDefined(std::string_view tag) {
    for (const auto& t : Tags())
        if (t == tag) return true;
    return false;
}

bool Layers::Collides(int a, int b) {
    // The range check also guards the shift, which is undefined for a negative count or one of 32
    // and more.
    if (!InRange(a) || !InRange(b)) return false;
    return (T().matrix[a] >> b) & 1u;
}

void Layers::SetCollides(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        Log::Error(Format("Layers::SetCollides: layers {0} and {1} must be 0 to 31", a, b));
        return;
    }
    // Both rows are changed so that Collides(a, b) and Collides(b, a) agree. The version rises
    // even if the bits were already as asked.
    auto& m = T().matrix;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    ++g_matrixVersion;
}

std::uint32_t Layers::CollisionRow(int layer) { return InRange(layer) ? T().matrix[layer] : 0u; }

void Layers::ResetMatrix() {
    // Loads first, so that the matrix restored is the file's and not the built-in one.
    EnsureLoaded();
    T().matrix = T().loadedMatrix;
    ++g_matrixVersion;
}

std::uint64_t Layers::MatrixVersion() { return g_matrixVersion; }

}  // namespace platform
