/*
 * GLSL 3.30 sources for the renderer's programs, kept as string constants. The mesh, sky and
 * sprite pairs draw the scene, and the shadow pair fills depth alone. The lit and sky stages write
 * linear colour with no upper clamp; the bright, blur and occlusion stages derive helper images
 * from the scene, and the tone-mapping stage joins them and encodes for display, with edge
 * smoothing after it. Paired stages meet by the names and types of their in and out variables, and
 * C++ code meets them by uniform names and attribute locations, so a rename has to be made on both
 * sides.
 */
#include "engine/render/GlShaders.h"

namespace engine::shaders {

// The matrices and surface values of a merged draw's parts, read by the lit and the shadow vertex stages.
#define PART_PALETTE                                     \
    "layout(std140) uniform PartPalette {\n"             \
    "    mat4 uPartModel[64];\n"                         \
    "    mat4 uPartNormal[64];\n"                        \
    "    vec4 uPartAlbedo[64];    // linear rgb, alpha\n" \
    "    vec4 uPartEmission[64];  // linear rgb, metallic\n" \
    "    vec4 uPartSurface[64];   // glossiness\n"       \
    "};\n"

// The palette wins over instancing, and instancing over the single uniform matrix. A mat4
// attribute takes four locations and a mat3 three, so 4 to 7 and 8 to 10 are used up and aPart
// sits at 11. Adding 0.5 before the cast rounds, so 2.9999 still picks part 3; parts must stay
// within 0 to 63. The block fills 64 * (64 + 64 + 3 * 16) = 11264 bytes, under the 16384 that
// OpenGL guarantees, and its filler must keep this member order. The else branch zeroes the part
// outputs so they are never undefined.
const char* const MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aOcclusion;
// Repeated meshes come as one instanced draw with each copy's matrices per instance.
layout(location = 4) in mat4 aInstanceModel;
layout(location = 8) in mat3 aInstanceNormal;
// A merged draw of many parts: each vertex names its part, whose matrices sit in the palette.
layout(location = 11) in float aPart;
)" PART_PALETTE R"(uniform int uPaletteOn;
uniform int uInstanced;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out float vOcclusion;
flat out vec4 vPartAlbedo;
flat out vec4 vPartEmission;
flat out float vPartGloss;
void main() {
    vOcclusion = aOcclusion;
    mat4 model = uInstanced != 0 ? aInstanceModel : uModel;
    mat3 normalMatrix = uInstanced != 0 ? aInstanceNormal : uNormalMatrix;
    if (uPaletteOn != 0) {
        int part = int(aPart + 0.5);
        model = uPartModel[part];
        normalMatrix = mat3(uPartNormal[part]);
        vPartAlbedo = uPartAlbedo[part];
        vPartEmission = uPartEmission[part];
        vPartGloss = uPartSurface[part].x;
    } else {
        vPartAlbedo = vec4(0.0);
        vPartEmission = vec4(0.0);
        vPartGloss = 0.0;
    }
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalMatrix * aNormal;
    // Image rows are stored top first, so v runs downwards in the texture.
    vec2 uv = aUv * uMainTexST.zw + uMainTexST.xy;
    vUv = vec2(uv.x, 1.0 - uv.y);
    gl_Position = uViewProj * world;
}
)";

// Gives linear colour, unclamped. A lamp fades to zero at its range: halfway, 0.9375 squared over
// 7.25 leaves about 0.12. uLightCount may not pass 8, nor uCascadeCount 3, the array sizes.
// CascadeLit's weights sum to (2 - f) + (1 + f) = 3 per axis, hence the division by 9, and its -1
// counts as fully lit. With cascades ending at 10 and 30 m, the second blends out over its last 2
// m, so depth 29 is an even mix. Back faces flip the normal before bumping, so both sides of a
// sheet are lit. Fog also covers unlit surfaces.
const char* const LitFragment = R"(#version 330 core
#define MAX_LIGHTS 8
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in float vOcclusion;
flat in vec4 vPartAlbedo;
flat in vec4 vPartEmission;
flat in float vPartGloss;
uniform int uPaletteOn;
out vec4 oColor;

uniform vec4 uAlbedo;        // linear rgb, alpha
uniform sampler2D uMainTex;
uniform float uMetallic;
uniform float uGlossiness;
uniform vec3 uEmission;      // linear
uniform int uUnlit;
uniform int uReceiveShadows;
uniform int uBumpOn;
uniform sampler2D uBumpMap;
uniform float uBumpScale;

uniform vec3 uCameraPos;
uniform vec3 uSunDir;        // the way sunlight travels
uniform vec3 uSunColor;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform float uAmbient;

uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz, range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb, type (1 point, 2 spot)
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz, cos outer
uniform float uLightCosInner[MAX_LIGHTS];

uniform vec3 uCameraForward;
uniform int uShadowOn;
uniform int uCascadeCount;
uniform sampler2DArrayShadow uShadowMap;
uniform mat4 uShadowMatrix[3];
uniform vec4 uCascadeFar;         // view depth where each cascade ends, m
uniform vec4 uShadowNormalBias;   // per cascade, m
uniform float uShadowStrength;
uniform float uShadowTexel;

uniform int uFogOn;
uniform vec3 uFogColor;
uniform float uFogDensity;

const float PI = 3.14159265;

float DistributionGGX(float nh, float a) {
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / max(PI * d * d, 1e-6);
}
float GeometrySchlick(float nx, float k) { return nx / (nx * (1.0 - k) + k); }
// pow() of a negative base is undefined (NaN on some drivers): a dot product may overshoot 1.
// The fifth power by multiplication: pow() costs a log and an exp on a software rasteriser.
float Pow5(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
}
vec3 FresnelSchlick(float cosT, vec3 f0) { return f0 + (1.0 - f0) * Pow5(clamp(1.0 - cosT, 0.0, 1.0)); }

vec3 Brdf(vec3 n, vec3 v, vec3 l, vec3 albedo, float metallic, float roughness, vec3 f0) {
    vec3 h = normalize(v + l);
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 1e-4);
    float nh = max(dot(n, h), 0.0);
    float a = roughness * roughness;
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    vec3 F = FresnelSchlick(max(dot(h, v), 0.0), f0);
    float D = DistributionGGX(nh, a);
    float G = GeometrySchlick(nv, k) * GeometrySchlick(nl, k);
    vec3 specular = D * G * F / max(4.0 * nv * nl, 1e-4);
    vec3 kd = (1.0 - F) * (1.0 - metallic);
    // Lights are scaled by PI so intensity 1 on white gives white, as artists expect.
    return (kd * albedo / PI + specular) * nl * PI;
}

// Per-cascade values by selection: indexing a uniform array with a per-pixel index is a gather
// on a software rasteriser, a select is not.
float CascadeValue(vec4 v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }
mat4 CascadeMatrix(int c) { return c == 0 ? uShadowMatrix[0] : (c == 1 ? uShadowMatrix[1] : uShadowMatrix[2]); }

vec3 CascadePos(int c, vec3 n, float slope) {
    vec4 sp = CascadeMatrix(c) * vec4(vWorldPos + n * CascadeValue(uShadowNormalBias, c) * (0.5 + slope), 1.0);
    return sp.xyz / sp.w;
}
bool OutsideCascade(vec3 p) { return p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0; }

// Lit fraction from one cascade, or -1 outside it.
float CascadeLit(int c, vec3 n, float slope) {
    vec3 p = CascadePos(c, n, slope);
    if (OutsideCascade(p)) return -1.0;
    // The 3x3 grid of filtered taps, whose weights over the 4x4 texels around are separable, in
    // four filtered taps: per axis, one over the first two texels and one over the last two.
    vec2 t = p.xy / uShadowTexel - 0.5;
    vec2 i0 = floor(t), f = t - i0;
    vec2 wa = 2.0 - f, wb = 1.0 + f;
    vec2 a = (i0 - 0.5 + 1.0 / wa) * uShadowTexel, b = (i0 + 1.5 + f / wb) * uShadowTexel;
    float sum = wa.x * wa.y * texture(uShadowMap, vec4(a.x, a.y, float(c), p.z)) +
                wb.x * wa.y * texture(uShadowMap, vec4(b.x, a.y, float(c), p.z)) +
                wa.x * wb.y * texture(uShadowMap, vec4(a.x, b.y, float(c), p.z)) +
                wb.x * wb.y * texture(uShadowMap, vec4(b.x, b.y, float(c), p.z));
    return sum / 9.0;
}

float Shadow(vec3 n) {
    if (uShadowOn == 0 || uReceiveShadows == 0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uSunDir), 0.0, 1.0);
    float depth = dot(vWorldPos - uCameraPos, uCameraForward);
    // The slices' far ends grow, so the cascade is the count of those this depth is past.
    bool past0 = depth > uCascadeFar.x;
    bool past1 = past0 && uCascadeCount > 1 && depth > uCascadeFar.y;
    bool past2 = past1 && uCascadeCount > 2 && depth > uCascadeFar.z;
    int c = int(past0) + int(past1) + int(past2);
    if (c >= uCascadeCount) return 1.0;
    float lit = CascadeLit(c, n, slope);
    if (lit < 0.0) return 1.0;
    // Blend into the next cascade over the last tenth of this one, so the seam does not show.
    float far = CascadeValue(uCascadeFar, c);
    float start = c == 0 ? 0.0 : CascadeValue(uCascadeFar, c - 1);
    float band = (far - start) * 0.1;
    float t = clamp((depth - (far - band)) / band, 0.0, 1.0);
    if (t > 0.0) {
        float next = c + 1 < uCascadeCount ? CascadeLit(c + 1, n, slope) : 1.0;
        lit = mix(lit, next < 0.0 ? 1.0 : next, t);
    }
    return mix(1.0, lit, uShadowStrength);
}

// Normal-map relief without stored tangents: the frame comes from screen derivatives.
vec3 Bumped(vec3 n) {
    vec3 dp1 = dFdx(vWorldPos), dp2 = dFdy(vWorldPos);
    vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float len = max(dot(t, t), dot(b, b));
    if (len < 1e-20) return n;
    float inv = inversesqrt(len);
    vec3 m = texture(uBumpMap, vUv).xyz * 2.0 - 1.0;
    m.xy *= uBumpScale;
    return normalize(mat3(t * inv, b * inv, n) * m);
}

void main() {
    // A merged draw takes each part's own colours, sent with its matrices.
    vec4 baseAlbedo = uPaletteOn != 0 ? vPartAlbedo : uAlbedo;
    vec3 emission = uPaletteOn != 0 ? vPartEmission.rgb : uEmission;
    float metallicIn = uPaletteOn != 0 ? vPartEmission.a : uMetallic;
    float glossIn = uPaletteOn != 0 ? vPartGloss : uGlossiness;
    vec4 tex = texture(uMainTex, vUv);
    vec3 albedo = baseAlbedo.rgb * tex.rgb;
    float alpha = baseAlbedo.a * tex.a;
    vec3 color;
    if (uUnlit != 0) {
        color = albedo + emission;
    } else {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPos - vWorldPos);
        if (!gl_FrontFacing) n = -n;
        if (uBumpOn != 0) n = Bumped(n);
        float ao = clamp(vOcclusion, 0.0, 1.0);
        float metallic = clamp(metallicIn, 0.0, 1.0);
        float roughness = clamp(1.0 - glossIn, 0.04, 1.0);
        vec3 f0 = mix(vec3(0.04), albedo, metallic);
        color = vec3(0.0);
        if (dot(uSunColor, uSunColor) > 0.0)
            color += Brdf(n, v, -uSunDir, albedo, metallic, roughness, f0) * uSunColor * Shadow(n) * (0.7 + 0.3 * ao);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toL = uLightPos[i].xyz - vWorldPos;
            float d = length(toL);
            float range = uLightPos[i].w;
            if (d >= range) continue;
            vec3 l = toL / max(d, 1e-4);
            float r = d / range;
            // Smooth to zero at the range, bright near the lamp.
            float atten = clamp(1.0 - r * r * r * r, 0.0, 1.0);
            atten = atten * atten / (1.0 + 25.0 * r * r);
            if (uLightColor[i].w > 1.5) {
                float c = dot(-l, uLightDir[i].xyz);
                atten *= smoothstep(uLightDir[i].w, uLightCosInner[i], c);
            }
            if (atten > 0.0) color += Brdf(n, v, l, albedo, metallic, roughness, f0) * uLightColor[i].rgb * atten;
        }
        // Hemisphere ambient from the sky, plus a rough sky reflection for glossy and metal parts.
        float up = n.y * 0.5 + 0.5;
        vec3 ambient = mix(uGround, mix(uSkyHorizon, uSkyZenith, max(n.y, 0.0)), up) * uAmbient;
        vec3 kd = (1.0 - metallic) * albedo;
        float nv = clamp(dot(n, v), 0.0, 1.0);
        vec3 fr = f0 + (max(vec3(1.0 - roughness), f0) - f0) * Pow5(1.0 - nv);
        vec3 r = reflect(-v, n);
        vec3 env = mix(uGround, mix(uSkyHorizon, uSkyZenith, max(r.y, 0.0)), smoothstep(-0.1, 0.1, r.y)) * uAmbient;
        color += (kd * ambient + fr * env * (1.0 - roughness * 0.7)) * ao;
        color += emission;
    }
    if (uFogOn != 0) {
        float d = length(uCameraPos - vWorldPos) * uFogDensity;
        float f = exp(-d * d);
        color = mix(uFogColor, color, f);
    }
    oColor = vec4(color, alpha);
}
)";

// Picks the model matrix by the same precedence as MeshVertex, palette, then instance, then
// uniform. The two must change together, or a shadow parts from its mesh. Attribute locations 0, 4
// and 11 also match, so mesh vertex data fits both programs. Normals and uvs are left out, as
// depth needs neither.
const char* const ShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aInstanceModel;
layout(location = 11) in float aPart;
)" PART_PALETTE R"(uniform int uPaletteOn;
uniform int uInstanced;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    mat4 model = uPaletteOn != 0 ? uPartModel[int(aPart + 0.5)] : (uInstanced != 0 ? aInstanceModel : uModel);
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

// Depth comes from the rasteriser, so there is nothing to output. No texture is read either: a
// part with a see-through texture casts the shadow of its whole geometry.
const char* const ShadowFragment = R"(#version 330 core
void main() {}
)";

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), so the long edge just passes through the
// corner (1,1) and clipping leaves exactly the screen. One triangle also avoids the diagonal seam
// of two. Inside the screen vNdc runs from -1 to 1, which the fragment stages halve and shift into
// uv. It needs a draw of three vertices starting at 0.
const char* const FullscreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the screen, no vertex buffer needed.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The sky at the far plane, drawn after the opaque scene: only the pixels nothing covers pay for it.
const char* const SkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// SkyVertex puts these pixels at depth 1, so against a buffer cleared to 1 the depth test must
// accept equality. The view ray runs between the pixel's unprojected near and far points, which
// works for any invertible camera matrix. With size 1 the sun is full within about 0.5 degrees of
// its centre and gone by 0.9; the size floor of 0.01 keeps 400 / size finite. A black sun gets a
// zero tint instead of a division by zero. Adding 0.12 to h bounds the cloud coordinates at the
// horizon, where the layer would otherwise stretch without end.
const char* const SkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform float uCloudCover;
uniform vec3 uCloudColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
float Fbm(vec2 p) {
    float s = 0.0, a = 0.5;
    for (int i = 0; i < 5; ++i) {
        s += a * Noise(p);
        p = p * 2.03 + vec2(17.1, 9.3);
        a *= 0.5;
    }
    return s;
}
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = dir.y;
    vec3 sky = mix(uSkyHorizon, uSkyZenith, pow(clamp(h, 0.0, 1.0), 0.6));
    vec3 ground = mix(uSkyHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    vec3 color = h >= 0.0 ? sky : ground;
    vec3 toSun = -uSunDir;
    float cosA = max(dot(dir, toSun), 0.0);
    float size = max(uSunSize, 0.01);
    float disc = smoothstep(1.0 - 0.00012 * size, 1.0 - 0.00004 * size, cosA);
    float glow = pow(cosA, 400.0 / size) * 0.6 + pow(cosA, 12.0) * 0.12;
    float lum = max(dot(uSunColor, vec3(0.33)), 0.0);
    vec3 sunTint = lum > 0.0 ? uSunColor / lum : vec3(0.0);
    color += sunTint * (disc * 40.0 + glow) * step(-0.02, h) * min(lum, 2.0);
    if (uCloudCover > 0.0 && h > 0.0) {
        // A flat cloud layer: project the view ray onto it, thin the cover towards the horizon.
        vec2 p = dir.xz / (h + 0.12) * 1.6;
        float n = Fbm(p);
        float cover = clamp(uCloudCover, 0.0, 1.0);
        float c = smoothstep(0.75 - cover * 0.5, 0.95 - cover * 0.45, n) * smoothstep(0.0, 0.18, h);
        // Thicker parts and the side away from the sun are darker.
        float shade = clamp(Fbm(p + toSun.xz * 0.25) - n + 0.55, 0.0, 1.0);
        vec3 lit = uCloudColor * (0.75 + 0.35 * min(lum, 1.5)) + sunTint * pow(cosA, 8.0) * 0.4;
        vec3 cloud = mix(uCloudColor * 0.55 + uSkyZenith * 0.25, lit, shade);
        color = mix(color, cloud, c * 0.92);
    }
    if (uFogOn != 0) color = mix(color, uFogColor, (1.0 - smoothstep(0.0, 0.25, abs(h))) * 0.6);
    oColor = vec4(color, 1.0);
}
)";

// Order matters: occlusion darkens the scene before bloom is added, so glow is not dimmed by the
// corner it spills over, and exposure then scales both. A scene value of 1 at exposure 1 enters
// the curve as 0.8, leaves it near 0.75 and is encoded to about 0.88. Dither comes last, in
// encoded values, where the 8-bit steps are even; it stays within half a step either way and
// depends on pixel position alone, so it does not flicker. The result is already sRGB, so a target
// that encodes again would wash it out.
const char* const TonemapFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uScene;
uniform sampler2D uBloomNear;
uniform sampler2D uBloomFar;
uniform sampler2D uOcclusion;
uniform int uBloomOn;
uniform int uOcclusionOn;
uniform float uBloomIntensity;
uniform float uExposure;
vec3 Aces(vec3 x) {
    const float a = 2.51, b = 0.03, c = 2.43, d = 0.59, e = 0.14;
    return clamp((x * (a * x + b)) / (x * (c * x + d) + e), 0.0, 1.0);
}
vec3 LinearToSrgb(vec3 c) {
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(lo, hi, step(vec3(0.0031308), c));
}
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 hdr = texture(uScene, uv).rgb;
    if (uOcclusionOn != 0) hdr *= texture(uOcclusion, uv).r;
    if (uBloomOn != 0)
        hdr += (texture(uBloomNear, uv).rgb * 0.6 + texture(uBloomFar, uv).rgb * 0.4) * uBloomIntensity;
    hdr *= uExposure;
    // Tiny ordered dither hides banding in the sky gradient.
    float dither = (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    oColor = vec4(LinearToSrgb(Aces(hdr * 0.8)) + dither, 1.0);
}
)";

const char* const BrightFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uSource;
uniform vec2 uTexel;       // of the source
uniform float uThreshold;
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    // Four bilinear taps average a 4x4 block: the downsample does not flicker on small lamps.
    vec3 c = texture(uSource, uv + uTexel * vec2(-1, -1)).rgb + texture(uSource, uv + uTexel * vec2(1, -1)).rgb +
             texture(uSource, uv + uTexel * vec2(-1, 1)).rgb + texture(uSource, uv + uTexel * vec2(1, 1)).rgb;
    c *= 0.25;
    // One bad pixel must not spread into a blob.
    if (any(isnan(c)) || any(isinf(c))) c = vec3(0.0);
    float l = max(max(c.r, c.g), c.b);
    // Soft knee around the threshold.
    float knee = uThreshold * 0.5;
    float s = clamp(l - uThreshold + knee, 0.0, 2.0 * knee);
    s = s * s / (4.0 * knee + 1e-4);
    float w = max(s, l - uThreshold) / max(l, 1e-4);
    oColor = vec4(min(c * w, vec3(64.0)), 1.0);
}
)";

// Each offset falls between two texels so that linear filtering weighs both: 1.3846 takes 0.615 of
// texel 1 and 0.385 of texel 2. The source therefore needs linear filtering; with nearest, whole
// texels drop out. The weights, 0.227 + 2 * 0.316 + 2 * 0.070, sum to 1, so repeated passes
// neither brighten nor darken. Changing an offset means working out its weight again.
const char* const BlurFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uSource;
uniform vec2 uStep;        // one texel along the blur direction
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    // A 9-tap Gaussian in five bilinear fetches.
    vec4 c = texture(uSource, uv) * 0.2270270270;
    c += (texture(uSource, uv + uStep * 1.3846153846) + texture(uSource, uv - uStep * 1.3846153846)) * 0.3162162162;
    c += (texture(uSource, uv + uStep * 3.2307692308) + texture(uSource, uv - uStep * 3.2307692308)) * 0.0702702703;
    oColor = c;
}
)";

// Expects view depth to grow away from the camera: the bias and the far fade both read p.z as
// positive. Twelve samples go from near the normal and close in to near the surface plane and far
// out. At 10 m the bias is 0.02 + 0.06 = 0.08. A depth gap of twice the radius counts half, so a
// distant background barely darkens. Samples off screen are skipped but still divided by, which
// lightens the borders. The tangent switches axis when the normal nears vertical, as its cross
// product with up would vanish.
const char* const SsaoFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uDepth;
uniform mat4 uProjection;
uniform mat4 uInvProjection;
uniform vec2 uTexel;       // of the depth texture
uniform float uRadius;     // m
uniform float uStrength;
vec3 ViewPos(vec2 uv) {
    float d = texture(uDepth, uv).r;
    vec4 p = uInvProjection * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    if (texture(uDepth, uv).r >= 1.0) { oColor = vec4(1.0); return; }
    vec3 p = ViewPos(uv);
    // Normal from the nearer neighbour on each axis, so silhouettes do not smear it.
    vec3 l = ViewPos(uv - vec2(uTexel.x, 0)), r = ViewPos(uv + vec2(uTexel.x, 0));
    vec3 d = ViewPos(uv - vec2(0, uTexel.y)), u = ViewPos(uv + vec2(0, uTexel.y));
    vec3 dx = abs(r.z - p.z) < abs(p.z - l.z) ? r - p : p - l;
    vec3 dy = abs(u.z - p.z) < abs(p.z - d.z) ? u - p : p - d;
    // Neighbours in a line (a far, flat sliver) give no normal: face the camera instead.
    vec3 cr = cross(dy, dx);
    float crLen = length(cr);
    vec3 n = crLen > 1e-10 ? cr / crLen : -normalize(p);
    if (dot(n, p) > 0.0) n = -n;
    // Interleaved-gradient noise turns the kernel per pixel; the blur afterwards removes the pattern.
    float angle = 6.2831853 * fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec3 t = normalize(abs(n.y) < 0.99 ? cross(n, vec3(0, 1, 0)) : cross(n, vec3(1, 0, 0)));
    vec3 b = cross(n, t);
    float ca = cos(angle), sa = sin(angle);
    vec3 tr = t * ca + b * sa, br = b * ca - t * sa;
    const int N = 12;
    float occluded = 0.0;
    for (int i = 0; i < N; ++i) {
        float fi = float(i) + 0.5;
        float z = 1.0 - fi / float(N);              // spread from the normal out to the tangent plane
        float rr = sqrt(max(0.0, 1.0 - z * z));
        float phi = fi * 2.3999632;                 // golden angle
        float scale = mix(0.2, 1.0, (fi / float(N)) * (fi / float(N)));
        vec3 k = (tr * (cos(phi) * rr) + br * (sin(phi) * rr) + n * z) * uRadius * scale;
        vec3 s = p + k;
        vec4 c = uProjection * vec4(s, 1.0);
        vec2 suv = c.xy / c.w * 0.5 + 0.5;
        if (suv.x < 0.0 || suv.x > 1.0 || suv.y < 0.0 || suv.y > 1.0) continue;
        float sz = ViewPos(suv).z;
        float range = smoothstep(0.0, 1.0, uRadius / max(abs(p.z - sz), 1e-3));
        // Depth precision falls with distance: the bias grows with it, or flat ground bands.
        occluded += (sz < s.z - (0.02 + 0.006 * p.z) ? 1.0 : 0.0) * range;
    }
    float ao = 1.0 - occluded / float(N) * uStrength;
    // Far away the samples are sub-pixel noise: fade the effect out.
    ao = mix(ao, 1.0, smoothstep(40.0, 90.0, p.z));
    if (isnan(ao)) ao = 1.0;
    oColor = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
)";

// Works on the tone-mapped image, since its contrast limits suit values from 0 to 1: at a peak
// luma of 0.8 a spread under 0.1 is left alone. The direction runs along the edge. White on the
// left and black on the right gives (0, 2), scaled by 16 and clamped to 8 texels, so the outer
// taps sit 4 texels up and down. If the wide average leaves the local luma range, it has crossed
// into something else, and the narrow one is used.
const char* const FxaaFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 nw = texture(uSource, uv + vec2(-1, -1) * uTexel).rgb, ne = texture(uSource, uv + vec2(1, -1) * uTexel).rgb;
    vec3 sw = texture(uSource, uv + vec2(-1, 1) * uTexel).rgb, se = texture(uSource, uv + vec2(1, 1) * uTexel).rgb;
    vec3 m = texture(uSource, uv).rgb;
    float lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se), lm = Luma(m);
    float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
    // Flat areas keep their pixels: only edges with enough contrast are smoothed.
    if (lmax - lmin < max(0.0312, lmax * 0.125)) { oColor = vec4(m, 1.0); return; }
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uSource, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uSource, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uSource, uv - dir * 0.5).rgb + texture(uSource, uv + dir * 0.5).rgb);
    float lb = Luma(b);
    oColor = vec4((lb < lmin || lb > lmax) ? a : b, 1.0);
}
)";

// There is no model matrix, so corners must arrive already placed in world space, which lets
// sprites with different placements share a draw. The additive flag is flat: give each corner of a
// sprite the same value, as one vertex decides for the whole triangle.
const char* const SpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAdditive;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
flat out float vAdditive;
void main() {
    vUv = aUv;
    vColor = aColor;
    vAdditive = aAdditive;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Needs the blend ONE, ONE_MINUS_SRC_ALPHA. Colour 0.8 at alpha 0.5 over a background of 0.6 gives
// 0.4 + 0.3 = 0.7 as an alpha sprite and 0.4 + 0.6 = 1.0 as an additive one. A SRC_ALPHA blend
// would apply alpha twice and make additive sprites vanish.
const char* const SpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in float vAdditive;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    // Premultiplied, so alpha and additive sprites share one blend state and one draw; an
    // additive sprite's zero alpha leaves what is behind it uncovered.
    oColor = vec4(c.rgb * c.a, vAdditive > 0.5 ? 0.0 : c.a);
}
)";

// Positions are in uScreen's units from the top left with y downwards, hence the flipped sign. On
// a 1920 by 1080 screen, (960, 270) becomes (0, 0.5), centred in the upper half. uScreen must not
// be zero.
const char* const OverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec2 p = aPosition / uScreen * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
}
)";

// The marker has to be on every corner of a fill, or interpolation would carry u back across -1000
// partway through the shape. Ordinary uvs, even tiled ones, must stay above it. Unlike
// SpriteFragment, this does not multiply colour by alpha, so the two are not interchangeable under
// one blend state.
const char* const OverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
// A solid fill merged into a textured draw carries a far negative u: its tint alone, as white gives.
void main() { oColor = vUv.x < -1000.0 ? vColor : texture(uTex, vUv) * vColor; }
)";

}  // namespace engine::shaders
