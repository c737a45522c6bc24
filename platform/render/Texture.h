#pragma once
// CPU-side pixels with a lazily uploaded GPU copy. Shared by meshes' materials,
// UI images, sprites and font atlases.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"

namespace platform {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture : public Trackable {
public:
    // RGBA8, rows bottom to top.
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<std::uint8_t> rgba,
                                           std::string name = {});
    // PNG/JPG through stb_image. Null with a logged error naming the file.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Single channel (font atlases): expanded to white with alpha.
    static std::shared_ptr<Texture> CreateAlpha(int width, int height, const std::vector<std::uint8_t>& alpha,
                                                std::string name = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Marks the pixels changed; the GPU copy is refreshed before the next draw.
    std::vector<std::uint8_t>& MutablePixels() { ++version_; return pixels_; }
    Color GetPixel(int x, int y) const;
    std::uint64_t Version() const { return version_; }

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Backend data (a GL texture name); owned by the render backend.
    std::uint32_t gpuHandle = 0;
    std::uint64_t gpuVersion = 0;

protected:
    int width_ = 0, height_ = 0;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace platform
