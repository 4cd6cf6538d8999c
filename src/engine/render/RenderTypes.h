#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// Sky, ambient light and fog shared by every camera.
struct RenderEnvironment {
    Color SkyZenith{0.25f, 0.45f, 0.80f};   ///< sRGB, straight up
    Color SkyHorizon{0.72f, 0.82f, 0.92f};  ///< sRGB, at the horizon
    Color Ground{0.36f, 0.34f, 0.31f};      ///< sRGB, below the horizon
    float AmbientIntensity = 1.0f;          ///< multiplier of the sky's ambient light, 0..2
    float SunDiscSize = 1.0f;               ///< multiplier of the sun disc's angular size
    bool Fog = true;
    Color FogColor{0.72f, 0.80f, 0.88f};    ///< sRGB
    float FogDensity = 0.004f;              ///< 1/m, exponential-squared fog
    float Exposure = 1.0f;                  ///< multiplier before tone-mapping
    float CloudCover = 0.35f;               ///< 0 clear .. 1 overcast
    Color CloudColor{1.0f, 1.0f, 1.0f};     ///< sRGB, lit side of the clouds
    float BloomThreshold = 1.0f;            ///< linear brightness where bloom starts
    float BloomIntensity = 0.6f;            ///< 0..2
};

/// A camera-lens blur (photos): sharp at FocusDistance, softer in front of it and behind it.
struct DepthOfFieldSettings {
    bool Enabled = false;
    float FocusDistance = 10;  ///< m from the camera
    /// 0..1: the widest blur, at 1, is MaxBlur of the picture's height (so a 2x photo looks the same).
    float Strength = 0.5f;
    static constexpr float MaxBlur = 0.03f;
    /// This share of the focus distance either side of it stays sharp (a whole car, not its middle).
    static constexpr float SharpZone = 0.2f;
};

/// What a quality level sets.
struct QualitySettings {
    int ShadowResolution = 2048;  ///< texels per side of each shadow cascade, 0 = no shadows
    int Msaa = 4;                 ///< samples: 0, 2, 4, 8
    float DrawDistance = 1000;    ///< m, renderers further away are culled
    float ShadowDistance = 60;    ///< m from the camera covered by the shadow cascades
    int ShadowCascades = 3;       ///< 1..3 slices of the shadow distance, nearest sharpest
    bool Ssao = true;             ///< screen-space ambient occlusion
    bool Bloom = true;            ///< glow around lamps, sparks and flames
    bool Fxaa = false;            ///< edge smoothing after tone-mapping (used when Msaa is off)
    bool NormalMaps = true;       ///< surface relief from "_BumpMap" textures
};

/// Counters of the last rendered (or culled, headless) frame.
struct RenderStats {
    int DrawCalls = 0;
    int64_t Triangles = 0;
    int Renderers = 0;         ///< drawable mesh renderers considered
    int VisibleRenderers = 0;  ///< seen by at least one camera
    int Cameras = 0;
    int Particles = 0;
    double CullMs = 0;    ///< CPU time of the frustum tests and sorting
    double SubmitMs = 0;  ///< CPU time spent issuing GL calls (0 headless)
    int StaticBatches = 0;     ///< merged static geometry batches drawn this frame
    int StaticRenderers = 0;   ///< static renderers folded into those batches
    int ShadowCascades = 0;    ///< cascades rendered
    // Where the draw calls and triangles went (parts of the totals above).
    int ShadowDrawCalls = 0;
    int64_t ShadowTriangles = 0;
    int SpriteDrawCalls = 0;   ///< particles and trails
    int OverlayDrawCalls = 0;  ///< the 2-D UI
    int PostDrawCalls = 0;     ///< full-screen passes after the scene
    int InstancedDrawCalls = 0;  ///< draws of several copies of one mesh at once
    int GroupedParts = 0;        ///< part sub-meshes folded into draw groups' merged draws
    int GroupBatches = 0;        ///< merged draws of draw groups in this frame's list
};

}  // namespace engine

namespace engine {
/// sRGB colour to linear light (the exact piecewise curve).
inline float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline Vec3 ToLinear(const Color& c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b)}; }
}  // namespace engine
