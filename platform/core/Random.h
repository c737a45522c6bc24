#pragma once
// Seedable pseudo-random numbers (xorshift128). RandomGenerator is a plain
// value: copy it to fork a sequence. Random is the game-wide generator, meant
// for the main thread; it starts from a fixed seed so runs are repeatable until
// the app seeds it.
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace platform {

struct RandomState {
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    constexpr bool operator==(const RandomState&) const = default;
};

class RandomGenerator {
public:
    static constexpr std::uint32_t kDefaultSeed = 0x5EED1234u;

    explicit RandomGenerator(std::uint32_t seed = kDefaultSeed) { InitState(seed); }

    void InitState(std::uint32_t seed);
    // The seed last given to InitState.
    std::uint32_t Seed() const { return seed_; }
    RandomState GetState() const { return state_; }
    // An all-zero state would stick at zero for ever; it is replaced by the default seed.
    void SetState(RandomState s);

    std::uint32_t NextUInt();
    // [0, 1], both ends reachable.
    float Value();
    // [0, 1), never 1.
    float Value01();
    // Between a and b inclusive, in either order.
    float Range(float a, float b);
    // [min, max): max is exclusive. min == max gives min. min > max gives a value
    // in (max, min], mirroring the normal case. Uniform, no modulo bias.
    int Range(int min, int max);

    Vector3 OnUnitSphere();
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Quaternion RotationUniform();
    // Hue, saturation and value drawn in the given ranges (HDR allowed), alpha too.
    Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                   float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1);

private:
    std::uint32_t Bounded(std::uint32_t span);
    RandomState state_;
    std::uint32_t seed_ = kDefaultSeed;
};

struct Random {
    static RandomGenerator& Global();

    static void InitState(std::uint32_t seed) { Global().InitState(seed); }
    static RandomState GetState() { return Global().GetState(); }
    static void SetState(RandomState s) { Global().SetState(s); }

    static float Value() { return Global().Value(); }
    static float Value01() { return Global().Value01(); }
    static float Range(float a, float b) { return Global().Range(a, b); }
    static int Range(int min, int max) { return Global().Range(min, max); }
    static Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
    static Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
    static Quaternion RotationUniform() { return Global().RotationUniform(); }
    static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                          float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1) {
        return Global().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, alphaMin,
                                 alphaMax);
    }
};

}  // namespace platform
