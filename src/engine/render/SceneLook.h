#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// A map's sky, clouds, fog, ambient light, bloom and exposure. While it is enabled the renderer
/// uses its values; when it goes (the scene unloads) the renderer returns to the defaults.
class SceneLook : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    Color SkyZenith{0.25f, 0.45f, 0.80f};   ///< sRGB
    Color SkyHorizon{0.72f, 0.82f, 0.92f};  ///< sRGB
    Color Ground{0.36f, 0.34f, 0.31f};      ///< sRGB, below the horizon
    float AmbientIntensity = 1.0f;          ///< 0..2
    float SunDiscSize = 1.0f;
    float CloudCover = 0.35f;               ///< 0..1
    Color CloudColor{1, 1, 1};              ///< sRGB
    bool Fog = true;
    Color FogColor{0.72f, 0.80f, 0.88f};    ///< sRGB
    float FogDensity = 0.004f;              ///< 1/m
    float Exposure = 1.0f;
    float BloomThreshold = 1.0f;
    float BloomIntensity = 0.6f;

    void OnEnabled() override { Apply(); }
    void OnDisabled() override;
    /// Copies the values to the renderer (call after editing them at run time).
    void Apply();
};

}  // namespace engine
