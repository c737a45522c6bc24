/*
 * Builds a square RGBA tile on the CPU, one pixel at a time. Each pixel's u and v run from 0 to
 * just below 1 and pass through a colour recipe made from hashed value noise, summed octaves of
 * it, or a nearest-point cell search. No random state is kept between pixels, so the order of
 * evaluation does not matter. Lattice and cell indices wrap before they are hashed, which is what
 * makes opposite edges meet.
 */
#include "platform/render/GroundTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Color.h"

namespace platform {

namespace {

// Unsigned arithmetic wraps, so overflow here is well defined. The shift and multiply rounds carry
// high bits down into the low ones, which Unit reads.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
// Keeps 24 bits because a float holds integers of that size exactly; both 0 and 1 can be returned.
float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

// Value noise on a lattice of `period` cells across the tile, so it wraps.
float Noise(float u, float v, int period, std::uint32_t seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    auto at = [&](int i, int k) {
        // Adding period before the second modulo also handles negative n: with period 4, -1
        // becomes 3, and 4 becomes 0, the left edge's corner.
        auto w = [period](int n) { return static_cast<std::uint32_t>(((n % period) + period) % period); };
        return Unit(Hash(w(i), w(k), seed));
    };
    // Smoothstep has zero slope at 0 and 1, so cells join without creases; 0.25 becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return a + (b - a) * fy;
}

// Octaves from `period` cells up, each twice as fine and half as strong; 0..1.
float Fbm(float u, float v, int period, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling a whole period keeps every octave tileable, and the seed offset gives each its
        // own lattice values. Period 4 with three octaves uses 4, 8 and 16 cells, weighted 0.5,
        // 0.25 and 0.125, then divided by 0.875. At least one octave is needed, or norm stays 0.
        sum += Noise(u, v, period << o, seed + static_cast<std::uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Distance (in cells) to the nearest of one random point per cell, and that point's id.
float Cells(float u, float v, int period, std::uint32_t seed, std::uint32_t& id) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    // Larger than any distance within the 3 by 3 search, so the first candidate is accepted and id
    // is set.
    float best = 9.0f;
    for (int k = -1; k <= 1; ++k)
        for (int i = -1; i <= 1; ++i) {
            int cx = ix + i, cy = iy + k;
            // Only the hash uses the wrapped cell. The point's position keeps the unwrapped one,
            // so distances stay correct across the tile's edge.
            auto wx = static_cast<std::uint32_t>(((cx % period) + period) % period);
            auto wy = static_cast<std::uint32_t>(((cy % period) + period) % period);
            std::uint32_t h = Hash(wx, wy, seed);
            float px = static_cast<float>(cx) + 0.15f + 0.7f * Unit(h);
            // Rotating the hash gives y different bits; reusing h would put each point on its
            // cell's diagonal.
            float py = static_cast<float>(cy) + 0.15f + 0.7f * Unit(h >> 7 | h << 25);
            float d = std::hypot(px - x, py - y);
            if (d < best) {
                best = d;
                id = h;
            }
        }
    return best;
}

// The clamp matters because summed weights can pass 1, as asphalt's 0.6 + 0.5 does.
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

Color Shade(GroundPattern p, float u, float v, std::uint32_t seed) {
    switch (p) {
        case GroundPattern::Asphalt: {
            float patch = Fbm(u, v, 4, 3, seed);
            float grain = Noise(u, v, 128, seed + 7);
            Color c = Mix({0.16f, 0.16f, 0.17f, 1}, {0.27f, 0.27f, 0.28f, 1}, patch * 0.6f + grain * 0.5f);
            // Light aggregate chips.
            if (Unit(Hash(static_cast<std::uint32_t>(u * 1024), static_cast<std::uint32_t>(v * 1024), seed)) > 0.985f)
                c = Mix(c, {0.55f, 0.54f, 0.52f, 1}, 0.7f);
            return c;
        }
        case GroundPattern::Grass: {
            float patch = Fbm(u, v, 4, 3, seed);
            float blades = Noise(u * 1.0f, v, 96, seed + 3) * 0.6f + Noise(u, v, 192, seed + 5) * 0.4f;
            Color c = Mix({0.18f, 0.34f, 0.10f, 1}, {0.36f, 0.52f, 0.16f, 1}, patch);
            c = Mix(c * 0.75f, c * 1.2f, blades);
            if (Fbm(u, v, 8, 2, seed + 11) > 0.68f) c = Mix(c, {0.45f, 0.42f, 0.22f, 1}, 0.45f);  // dry tufts
            c.a = 1;
            return c;
        }
        case GroundPattern::Sand: {
            float patch = Fbm(u, v, 4, 3, seed);
            // 24 whole waves fit along v and the warp itself wraps, so the ripples meet at the
            // edges.
            float ripple = 0.5f + 0.5f * std::sin((v * 24.0f + Fbm(u, v, 4, 2, seed + 9) * 3.0f) * 2.0f * 3.14159265f);
            float grain = Noise(u, v, 160, seed + 2);
            Color c = Mix({0.70f, 0.60f, 0.42f, 1}, {0.84f, 0.75f, 0.56f, 1}, patch * 0.6f + ripple * 0.25f + grain * 0.3f);
            return c;
        }
        case GroundPattern::Gravel: {
            std::uint32_t id = 0;
            float d = Cells(u, v, 24, seed, id);
            // Taken from the nearest point's hash, so a whole pebble shares one tone.
            float tone = Unit(id >> 3);
            Color stone = Mix({0.38f, 0.36f, 0.33f, 1}, {0.62f, 0.60f, 0.56f, 1}, tone);
            // Round-shaded pebbles in a darker earthy bed.
            float edge = std::clamp((0.55f - d) / 0.2f, 0.0f, 1.0f);
            Color bed = Mix({0.22f, 0.19f, 0.15f, 1}, {0.30f, 0.26f, 0.20f, 1}, Noise(u, v, 64, seed + 4));
            // The edge is full stone up to d = 0.35 and full bed from 0.55; d = 0.45 gives half of
            // each. Brightness falls from 1.1 at the pebble's centre.
            Color c = Mix(bed, stone * (0.75f + 0.35f * (1 - d)), edge);
            c.a = 1;
            return c;
        }
        case GroundPattern::Dirt: {
            float patch = Fbm(u, v, 4, 4, seed);
            float grain = Noise(u, v, 128, seed + 6);
            return Mix({0.30f, 0.22f, 0.14f, 1}, {0.48f, 0.37f, 0.25f, 1}, patch * 0.75f + grain * 0.35f);
        }
    }
    // Reached only by a value outside the enumerators.
    return Color::magenta;
}

const char* PatternName(GroundPattern p) {
    switch (p) {
        case GroundPattern::Asphalt: return "Asphalt";
        case GroundPattern::Grass: return "Grass";
        case GroundPattern::Sand: return "Sand";
        case GroundPattern::Gravel: return "Gravel";
        case GroundPattern::Dirt: return "Dirt";
    }
    return "Ground";
}

}  // namespace

std::shared_ptr<Texture> MakeGroundTexture(GroundPattern pattern, int size, std::uint32_t seed) {
    size = std::max(size, 8);
    // The cast comes first so that the product is computed in size_t rather than int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Dividing by size, not size - 1, keeps the last column one step short of 1, so the
            // first is not duplicated.
            Color c = Shade(pattern, static_cast<float>(x) / size, static_cast<float>(y) / size, seed);
            const Color32 c32(Color(c.r, c.g, c.b, 1.0f));
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = c32.r;
            p[1] = c32.g;
            p[2] = c32.b;
            p[3] = 255;
        }
    auto t = Texture::Create(size, size, std::move(px), std::string("Ground-") + PatternName(pattern));
    t->wrap = TextureWrap::Repeat;
    t->filter = TextureFilter::Trilinear;
    return t;
}

}  // namespace platform
