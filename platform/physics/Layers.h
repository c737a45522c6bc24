#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The 32 named layers, the tags and the layer collision matrix, read from
// content/layers.json. Names are process-wide; the matrix is reset from the
// file whenever a PhysicsWorld is created.
class Layers {
public:
    static constexpr int kCount = 32;

    // Loads a layers file. On a malformed file logs an error naming the file
    // and field, keeps the previous table and returns false.
    static bool Load(const std::filesystem::path& path);
    // The content file, loaded once on first use.
    static void EnsureLoaded();
    static std::filesystem::path DefaultPath();

    // -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index out of range.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names are skipped with a warning.
    static std::int32_t GetMask(std::initializer_list<std::string_view> names);

    static const std::vector<std::string>& Tags();
    static bool IsTagDefined(std::string_view tag);

    // The collision matrix (symmetric). Out-of-range layers collide with nothing.
    static bool Collides(int a, int b);
    static void SetCollides(int a, int b, bool collide);
    static std::uint32_t CollisionRow(int layer);
    // Back to the matrix of the last loaded file.
    static void ResetMatrix();
    // Bumped on every matrix change, so simulations can re-filter their pairs.
    static std::uint64_t MatrixVersion();
};

}  // namespace platform
