#pragma once
// GLSL sources. Each is compiled after a version line: "#version 330 core" on
// the desktop, "#version 300 es" with precision lines on phones.
#include <string>

namespace platform::glsl {

inline constexpr const char* kDesktopHeader = "#version 330 core\n";
// ES fragment shaders have no default precision for float or sampler2DShadow, so kSceneFS would
// not compile without these two lines.
inline constexpr const char* kMobileHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";

// The model matrix arrives as four column attributes instead of a uniform, so it can differ per
// instance. Normals use the inverse transpose to stay perpendicular under uneven scale: with scale
// (2,1,1) the normal (1,1,0) becomes (0.5,1,0) before normalizing. This needs an invertible
// matrix. uUVST holds scale in xy and offset in zw, so u = 0.5 with scale 2 and offset 0.25 gives
// 1.25.
inline constexpr const char* kSceneVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
uniform vec4 uUVST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 M = mat4(aM0, aM1, aM2, aM3);
    vec4 w = M * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(transpose(inverse(mat3(M))) * aNormal);
    vUV = aUV * uUVST.xy + uUVST.zw;
    vColor = aColor;
    // Offset along the normal keeps lit faces from shadowing themselves.
    vShadow = uShadowVP * vec4(w.xyz + vNormal * 0.04, 1.0);
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kSceneFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec4 uColor;       // linear
uniform vec3 uEmission;    // linear, HDR
uniform int uMode;         // 0 lit, 1 unlit, 2 additive, 3 terrain (lit)
uniform sampler2D uControl;     // terrain: layer weights in r, g, b, a
uniform sampler2D uSplat0;
uniform sampler2D uSplat1;
uniform sampler2D uSplat2;
uniform sampler2D uSplat3;
uniform vec4 uSplatST[4];       // repeats across the terrain, per layer
uniform int uLayerCount;
uniform highp int uLightMask;   // bit i: light i reaches this object (32 bits on phones too)
uniform int uSunLit;
uniform float uSmooth;
uniform float uSaturation;  // 1 full colour, 0 grey
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform int uHasSun;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uLightCount;
uniform vec4 uLightPos[32];    // xyz, range
uniform vec4 uLightColor[32];  // rgb, cos outer (-2 for a point light)
uniform vec4 uLightDir[32];    // xyz shine direction, cos inner
uniform int uFogMode;          // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec4 uFogParams;       // density, start, end
uniform vec3 uFogColor;
uniform float uReflect;        // sky mirrored head-on, 0 none
uniform float uMetal;          // 1 bare metal
uniform vec3 uSkyTop;          // linear, as the sky is drawn
uniform vec3 uSkyHorizon;
uniform float uSkyClouds;
uniform int uContactCount;
uniform vec4 uContactPos[8];   // footprint middle xyz, reach above the ground
uniform vec4 uContactAxes[8];  // width axis x, z; half width, half length
uniform float uContactStrength[8];
out vec4 fragColor;

// What a reflection sees: the sky's own gradient above the horizon (greyer
// under cloud), dark ground below it.
vec3 SkyAt(vec3 d) {
    float up = clamp(d.y, -1.0, 1.0);
    if (up < 0.0) return mix(uSkyHorizon * 0.45, uSkyHorizon * 0.12, smoothstep(0.0, 0.3, -up));
    vec3 c = mix(uSkyHorizon, uSkyTop, pow(up, 0.45));
    return mix(c, vec3(dot(c, vec3(0.3333))) * 1.1, uSkyClouds * 0.6);
}

// Soft darkening of upward faces under the objects standing on them.
float ContactOcclusion(vec3 n) {
    float o = 1.0;
    float facing = smoothstep(0.3, 0.8, n.y);
    if (facing <= 0.0) return 1.0;
    for (int i = 0; i < uContactCount; ++i) {
        vec3 d = vWorld - uContactPos[i].xyz;
        float h = d.y / uContactPos[i].w;
        if (h < -1.0 || h > 1.0) continue;
        vec2 ax = uContactAxes[i].xy;
        // Most of the ground is far from every footprint: one test before the box.
        float reach = max(uContactAxes[i].z, uContactAxes[i].w) + 0.5;
        if (dot(d.xz, d.xz) > reach * reach) continue;
        vec2 q = abs(vec2(dot(d.xz, ax), dot(d.xz, vec2(-ax.y, ax.x)))) - uContactAxes[i].zw;
        float edge = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
        float foot = 1.0 - smoothstep(-0.45, 0.4, edge);
        // Fades as the object rises off the ground and above its reach.
        float lift = smoothstep(-1.0, 0.0, h) * (1.0 - smoothstep(0.0, 1.0, h));
        o *= 1.0 - uContactStrength[i] * foot * lift * facing;
    }
    return o;
}

float SunShadow(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0004 + 0.0012 * (1.0 - ndl);
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            s += texture(uShadow, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
    return mix(1.0, s / 9.0, uShadowStrength);
}

// Adds a light's diffuse and highlight parts.
void Light(vec3 n, vec3 v, vec3 l, vec3 c, float gloss, inout vec3 diffuse, inout vec3 highlight) {
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float power = exp2(1.0 + gloss * 10.0);
    float specular = pow(max(dot(n, h), 0.0), power) * gloss * (power + 8.0) / 48.0;
    diffuse += c * ndl;
    highlight += c * (specular * ndl);
}

vec4 Layer(sampler2D s, int i) { return texture(s, vUV * uSplatST[i].xy + uSplatST[i].zw); }

vec4 TerrainColor() {
    vec4 w = texture(uControl, vUV);
    if (uLayerCount < 4) w.a = 0.0;
    if (uLayerCount < 3) w.b = 0.0;
    if (uLayerCount < 2) w.g = 0.0;
    float sum = w.r + w.g + w.b + w.a;
    if (sum < 1e-3) return Layer(uSplat0, 0);
    w /= sum;
    vec4 c = Layer(uSplat0, 0) * w.r;
    if (w.g > 0.0) c += Layer(uSplat1, 1) * w.g;
    if (w.b > 0.0) c += Layer(uSplat2, 2) * w.b;
    if (w.a > 0.0) c += Layer(uSplat3, 3) * w.a;
    return c;
}

void main() {
    vec4 tex = uMode == 3 ? TerrainColor() : texture(uTex, vUV);
    vec4 base = vec4(pow(tex.rgb, vec3(2.2)), tex.a) * uColor * vec4(pow(vColor.rgb, vec3(2.2)), vColor.a);
    vec3 color;
    if (uMode == 0 || uMode == 3) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCamPos - vWorld);
        float occlusion = uContactCount > 0 ? ContactOcclusion(n) : 1.0;
        // Sky from above, a little bounce from below.
        vec3 ambient = uAmbient * (0.75 + 0.25 * n.y) * occlusion;
        vec3 diffuse = vec3(0.0), highlight = vec3(0.0);
        if (uHasSun != 0 && uSunLit != 0) {
            float ndl = max(dot(n, uSunDir), 0.0);
            float sh = SunShadow(ndl);
            vec3 d = vec3(0.0), hl = vec3(0.0);
            Light(n, v, uSunDir, uSunColor, uSmooth, d, hl);
            diffuse += d * sh;
            highlight += hl * sh;
        }
        for (int i = 0; i < uLightCount; ++i) {
            if (((uLightMask >> i) & 1) == 0) continue;
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            float r = uLightPos[i].w;
            if (dist >= r) continue;
            vec3 l = d / max(dist, 1e-4);
            float q = dist / r;
            float att = clamp(1.0 - q * q, 0.0, 1.0);
            att = att * att / (1.0 + 25.0 * q * q);
            if (uLightColor[i].w > -1.5) {
                float cd = dot(-l, uLightDir[i].xyz);
                att *= smoothstep(uLightColor[i].w, uLightDir[i].w, cd);
            }
            Light(n, v, l, uLightColor[i].rgb * att, uSmooth, diffuse, highlight);
        }
        if (uReflect > 0.0) {
            // Fresnel: a clear coat or glass mirrors the sky more at grazing
            // angles; a rough surface sees it blurred towards its average.
            float ndv = clamp(dot(n, v), 0.0, 1.0);
            vec3 f0 = mix(vec3(uReflect), base.rgb, clamp(uMetal, 0.0, 1.0));
            // Capped short of a full mirror: smoothed normals on the panels' rounded
            // edges would otherwise outline every shut line in white.
            vec3 fresnel = f0 + (vec3(0.6) - min(f0, vec3(0.6))) * (pow(1.0 - ndv, 5.0) * uSmooth * uSmooth);
            vec3 sky = mix(mix(uSkyHorizon, uSkyTop, 0.4), SkyAt(reflect(-v, n)), uSmooth);
            vec3 body = base.rgb * (ambient + diffuse) * (1.0 - clamp(uMetal, 0.0, 1.0));
            // The sun's glint off a clear coat or glass is as faint as its mirror
            // (a full-strength one bloomed over the whole roof); metal tints its own.
            vec3 glint = mix(vec3(min(uReflect * 4.0, 1.0)), base.rgb, clamp(uMetal, 0.0, 1.0));
            color = body * (vec3(1.0) - fresnel) + sky * fresnel * occlusion + highlight * glint + uEmission;
            // What glass reflects hides what is behind it.
            base.a = mix(base.a, 1.0, clamp(max(fresnel.r, max(fresnel.g, fresnel.b)), 0.0, 1.0));
        } else {
            color = base.rgb * (ambient + diffuse + highlight) + uEmission;
        }
    } else {
        color = base.rgb + uEmission;
    }
    // Grey by luminance, before the fog so the air keeps its colour.
    color = mix(vec3(dot(color, vec3(0.2126, 0.7152, 0.0722))), color, clamp(uSaturation, 0.0, 1.0));
    if (uFogMode != 0) {
        float dist = length(vWorld - uCamPos);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
        else f = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
        color = mix(uMode == 2 ? vec3(0.0) : uFogColor, color, f);
    }
    if (uMode == 2) fragColor = vec4(color * base.a, 1.0);
    else fragColor = vec4(color, base.a);
}
)";

// Attribute locations match kSceneVS, so the same vertex and instance layout can feed both
// programs. A change to the position or matrix locations there must be repeated here, or shadows
// part from their objects.
inline constexpr const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";

// Depth comes from the rasterized gl_Position, so the constant color carries no information.
inline constexpr const char* kDepthFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A triangle that covers the viewport, from gl_VertexID.
inline constexpr const char* kFullscreenVS = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFS = R"(
in vec2 vUV;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uViewport;  // x, y, w, h of the camera in the frame
uniform vec2 uFrame;
uniform float uClouds;   // cover, 0..1
out vec4 fragColor;
float skyHash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float skyNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(skyHash(i), skyHash(i + vec2(1.0, 0.0)), f.x),
               mix(skyHash(i + vec2(0.0, 1.0)), skyHash(i + vec2(1.0, 1.0)), f.x), f.y);
}
float skyClouds(vec2 p) {
    float n = 0.0, a = 0.5;
    for (int i = 0; i < 5; ++i) {
        n += a * skyNoise(p);
        p = p * 2.03 + vec2(17.1, 9.2);
        a *= 0.5;
    }
    return n;
}
void main() {
    vec2 ndc = ((gl_FragCoord.xy - uViewport.xy) / uViewport.zw) * 2.0 - 1.0;
    vec4 p = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    float up = clamp(dir.y, -1.0, 1.0);
    vec3 c = up >= 0.0 ? mix(uHorizon, uSky, pow(up, 0.45)) : mix(uHorizon, uHorizon * 0.55, pow(-up, 0.6));
    float s = max(dot(dir, uSunDir), 0.0);
    // A cloud deck 900 m up, its pattern fixed in the world so it drifts past a moving camera.
    float cloud = 0.0;
    if (uClouds > 0.0 && up > 0.0) {
        vec2 at = (uCamPos.xz + dir.xz * (900.0 / (up + 0.04))) / 1400.0;
        float n = skyClouds(at);
        float edge = mix(0.78, 0.3, uClouds);
        cloud = smoothstep(edge, edge + 0.18, n) * smoothstep(0.0, 0.12, up);
        float thick = smoothstep(edge, edge + 0.45, n);
        vec3 lit = mix(vec3(1.0), uSunColor, 0.25) * mix(1.0, 0.72, uClouds);
        vec3 shade = mix(uHorizon, vec3(0.45, 0.47, 0.52), 0.6);
        vec3 cc = mix(lit, shade, thick * 0.75) + uSunColor * pow(s, 10.0) * 0.35;
        c = mix(c, cc, cloud * 0.92);
    }
    // The sun: a bright disc with a soft glow, dimmed behind cloud.
    float disc = smoothstep(0.99955, 0.9998, s);
    c += uSunColor * (disc * 7.0 + pow(s, 900.0) * 2.0) * (1.0 - cloud * 0.9) + uSunColor * pow(s, 12.0) * 0.18;
    fragColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kBrightFS = R"(
in vec2 vUV;
uniform sampler2D uSrc;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = vec3(0.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            c += texture(uSrc, vUV + (vec2(float(x), float(y)) - 0.5) * uTexel * 2.0).rgb;
    c *= 0.25;
    float b = max(max(c.r, c.g), c.b);
    float soft = clamp(b - uThreshold + 0.5, 0.0, 1.0);
    soft = soft * soft * 0.5;
    float k = max(soft, b - uThreshold) / max(b, 1e-4);
    fragColor = vec4(min(c * k, vec3(64.0)), 1.0);
}
)";

// One axis of a separable blur: uStep sets the direction and spacing, so a horizontal and a
// vertical run take 18 reads where a full 9 by 9 kernel takes 81. The center weight plus twice the
// others comes to 1, so the blur keeps overall brightness; changed weights must keep that sum.
inline constexpr const char* kBlurFS = R"(
in vec2 vUV;
uniform sampler2D uSrc;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w0 = 0.227027, w1 = 0.1945946, w2 = 0.1216216, w3 = 0.054054, w4 = 0.016216;
    vec3 c = texture(uSrc, vUV).rgb * w0;
    c += (texture(uSrc, vUV + uStep).rgb + texture(uSrc, vUV - uStep).rgb) * w1;
    c += (texture(uSrc, vUV + uStep * 2.0).rgb + texture(uSrc, vUV - uStep * 2.0).rgb) * w2;
    c += (texture(uSrc, vUV + uStep * 3.0).rgb + texture(uSrc, vUV - uStep * 3.0).rgb) * w3;
    c += (texture(uSrc, vUV + uStep * 4.0).rgb + texture(uSrc, vUV - uStep * 4.0).rgb) * w4;
    fragColor = vec4(c, 1.0);
}
)";

// Glow is added before the curve, so bright sums roll off together instead of clipping. The
// closing power undoes the 2.2 decoding in kSceneFS. A scene value of 1 without glow becomes 0.8,
// then about 0.75 after the curve and 0.88 on output.
inline constexpr const char* kCompositeFS = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
out vec4 fragColor;
vec3 Tonemap(vec3 x) {
    // A filmic curve: linear-ish through the mid tones, rolls off highlights.
    const float a = 2.51, b = 0.03, c = 2.43, d = 0.59, e = 0.14;
    return clamp((x * (a * x + b)) / (x * (c * x + d) + e), 0.0, 1.0);
}
void main() {
    vec3 hdr = texture(uScene, vUV).rgb + texture(uBloom, vUV).rgb * uBloomIntensity;
    vec3 ldr = Tonemap(hdr * 0.8);
    fragColor = vec4(pow(ldr, vec3(1.0 / 2.2)), 1.0);
}
)";

// Maps positions in uScreen units to clip space with the origin at the bottom left: on an 800 by
// 600 screen (0,0) goes to (-1,-1) and (400,300) to the center.
inline constexpr const char* k2DVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// No gamma decoding or tone curve here: colors are multiplied as stored, so this output must not
// pass through the composite program. The texture is sampled for every quad, so a plain colored
// one needs a white texture bound.
inline constexpr const char* k2DFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// Both bodies lack a version line and must go through StageSource before compiling.
struct Program {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Every program the GL backend links.
inline constexpr Program kPrograms[] = {
    {"scene", kSceneVS, kSceneFS},       {"depth", kDepthVS, kDepthFS},
    {"sky", kFullscreenVS, kSkyFS},      {"bright", kFullscreenVS, kBrightFS},
    {"blur", kFullscreenVS, kBlurFS},    {"composite", kFullscreenVS, kCompositeFS},
    {"2d", k2DVS, k2DFS},
};

// The full text of a stage for desktop GL 3.3 or GL ES 3.0.
inline std::string StageSource(const char* body, bool mobile) {
    // The header has to come first. The text is returned by value, so keep the string alive while
    // a pointer into it is in use.
    return std::string(mobile ? kMobileHeader : kDesktopHeader) + body;
}

#ifdef CRUMPLE_GLES
// Fixed at compile time by CRUMPLE_GLES and fit to pass as StageSource's `mobile`; without the
// define, the desktop header is chosen.
inline constexpr bool kMobileBuild = true;
#else
inline constexpr bool kMobileBuild = false;
#endif

}  // namespace platform::glsl
