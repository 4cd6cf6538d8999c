#include "engine/render/GlShaders.h"

namespace engine::shaders {

const char* const MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    // Image rows are stored top first, so v runs downwards in the texture.
    vec2 uv = aUv * uMainTexST.zw + uMainTexST.xy;
    vUv = vec2(uv.x, 1.0 - uv.y);
    gl_Position = uViewProj * world;
}
)";

const char* const LitFragment = R"(#version 330 core
#define MAX_LIGHTS 8
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
out vec4 oColor;

uniform vec4 uAlbedo;        // linear rgb, alpha
uniform sampler2D uMainTex;
uniform float uMetallic;
uniform float uGlossiness;
uniform vec3 uEmission;      // linear
uniform int uUnlit;
uniform int uReceiveShadows;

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

uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowNormalBias;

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
vec3 FresnelSchlick(float cosT, vec3 f0) { return f0 + (1.0 - f0) * pow(1.0 - cosT, 5.0); }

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

float Shadow(vec3 n) {
    if (uShadowOn == 0 || uReceiveShadows == 0) return 1.0;
    vec3 lightDir = -uSunDir;
    float slope = 1.0 - clamp(dot(n, lightDir), 0.0, 1.0);
    vec4 sp = uShadowMatrix * vec4(vWorldPos + n * uShadowNormalBias * (0.5 + slope), 1.0);
    vec3 p = sp.xyz / sp.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z));
    float lit = sum / 9.0;
    // Fade out towards the edge of the covered region instead of a hard line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return mix(1.0, lit, uShadowStrength * fade);
}

void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec3 albedo = uAlbedo.rgb * tex.rgb;
    float alpha = uAlbedo.a * tex.a;
    vec3 color;
    if (uUnlit != 0) {
        color = albedo + uEmission;
    } else {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPos - vWorldPos);
        if (!gl_FrontFacing) n = -n;
        float metallic = clamp(uMetallic, 0.0, 1.0);
        float roughness = clamp(1.0 - uGlossiness, 0.04, 1.0);
        vec3 f0 = mix(vec3(0.04), albedo, metallic);
        color = vec3(0.0);
        if (dot(uSunColor, uSunColor) > 0.0)
            color += Brdf(n, v, -uSunDir, albedo, metallic, roughness, f0) * uSunColor * Shadow(n);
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
        float nv = max(dot(n, v), 0.0);
        vec3 fr = f0 + (max(vec3(1.0 - roughness), f0) - f0) * pow(1.0 - nv, 5.0);
        vec3 r = reflect(-v, n);
        vec3 env = mix(uGround, mix(uSkyHorizon, uSkyZenith, max(r.y, 0.0)), smoothstep(-0.1, 0.1, r.y)) * uAmbient;
        color += kd * ambient + fr * env * (1.0 - roughness * 0.7);
        color += uEmission;
    }
    if (uFogOn != 0) {
        float d = length(uCameraPos - vWorldPos) * uFogDensity;
        float f = exp(-d * d);
        color = mix(uFogColor, color, f);
    }
    oColor = vec4(color, alpha);
}
)";

const char* const ShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* const ShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const FullscreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the screen, no vertex buffer needed.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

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
    if (uFogOn != 0) color = mix(color, uFogColor, (1.0 - smoothstep(0.0, 0.25, abs(h))) * 0.6);
    oColor = vec4(color, 1.0);
}
)";

const char* const TonemapFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uScene;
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
    vec3 hdr = texture(uScene, vNdc * 0.5 + 0.5).rgb * uExposure;
    // Tiny ordered dither hides banding in the sky gradient.
    float dither = (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    oColor = vec4(LinearToSrgb(Aces(hdr * 0.8)) + dither, 1.0);
}
)";

const char* const SpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const SpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
uniform int uAdditive;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    // Additive sprites are premultiplied so one blend state (ONE, ONE) suits them.
    oColor = uAdditive != 0 ? vec4(c.rgb * c.a, 0.0) : c;
}
)";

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

const char* const OverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace engine::shaders
