/*
 * Builds CPU textures from raw RGBA, image files or single-channel data, and reads single pixels
 * back. Load decodes a file and passes through Create, which checks the size and repairs a wrong
 * byte count; CreateAlpha expands its input and builds the object itself. Non-positive sizes and
 * unreadable files give null with a logged error, so callers must check the result.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include "platform/core/Log.h"

namespace platform {

namespace {
// Gives the factories a constructor that can fill the protected fields of Texture.
class TextureImpl final : public Texture {
public:
    TextureImpl(int w, int h, std::vector<std::uint8_t> px, std::string name) {
        width_ = w;
        height_ = h;
        pixels_ = std::move(px);
        name_ = std::move(name);
    }
};
}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
    if (width <= 0 || height <= 0) {
        Log::Error(Format("Texture '{0}': size {1}x{2} is not positive", name, width, height));
        return nullptr;
    }
    const std::size_t need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() != need) {
        // Keep what was given and fill the rest with opaque magenta so the fault shows.
        Log::Error(Format("Texture '{0}': {1} bytes given for {2}x{3} RGBA (needs {4})", name, rgba.size(), width,
                          height, need));
        // Surplus bytes are cut off. When bytes are short, filling starts at the last whole pixel:
        // 10 bytes for a 2x2 texture (16 needed) keep 8, and the half-given third pixel is
        // overwritten along with the fourth.
        std::size_t old = std::min(rgba.size(), need);
        rgba.resize(need);
        for (std::size_t i = old - old % 4; i < need; i += 4) {
            rgba[i] = 255; rgba[i + 1] = 0; rgba[i + 2] = 255; rgba[i + 3] = 255;
        }
    }
    return std::make_shared<TextureImpl>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // rows bottom to top
    // The final 4 forces RGBA output whatever the file holds; n only receives the file's own
    // channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error(Format("Texture '{0}' could not be read: {1}", path, stbi_failure_reason()));
        return nullptr;
    }
    std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * h * 4);
    // The pixels are already copied into the vector, so the decoder's buffer can go.
    stbi_image_free(data);
    return Create(w, h, std::move(px), path);
}

std::shared_ptr<Texture> Texture::CreateAlpha(int width, int height, const std::vector<std::uint8_t>& alpha,
                                              std::string name) {
    if (width <= 0 || height <= 0) {
        Log::Error(Format("Texture '{0}': size {1}x{2} is not positive", name, width, height));
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> px(count * 4, 255);
    // Missing alpha bytes become fully transparent and surplus ones are ignored; a wrong count is
    // logged but still yields a texture.
    for (std::size_t i = 0; i < count; ++i) px[i * 4 + 3] = i < alpha.size() ? alpha[i] : 0;
    if (alpha.size() != count)
        Log::Error(Format("Texture '{0}': {1} alpha bytes given for {2}x{3}", name, alpha.size(), width, height));
    return std::make_shared<TextureImpl>(width, height, std::move(px), std::move(name));
}

Color Texture::GetPixel(int x, int y) const {
    if (width_ <= 0 || height_ <= 0) return Color::clear;
    if (wrap == TextureWrap::Repeat) {
        // The remainder of a negative number is negative in C++, hence the second step: x = -1
        // with width 4 gives -1, then 3.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    } else {
        x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
        y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    // MutablePixels hands out the vector itself, so its length may no longer match the size.
    if (i + 3 >= pixels_.size()) return Color::clear;
    return Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

}  // namespace platform
