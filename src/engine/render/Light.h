#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

/// A light. One directional light (the sun, shining along its node's +Z) casts the shadow map;
/// point and spot lights (headlights, lamps) light the nearest renderers, up to 8 per frame.
class Light : public Component {
public:
    Light();
    ~Light() override;
    bool WantsFrameCalls() const override { return false; }

    LightType Type = LightType::Point;
    Color LightColor = Color::White();  ///< sRGB
    float Intensity = 1.0f;             ///< multiplier, 0..8 typical
    float Range = 10.0f;                ///< m, point and spot
    float SpotAngle = 30.0f;            ///< full cone angle, degrees, 1..179
    bool Shadows = true;                ///< directional only: cast the shadow map
    float ShadowStrength = 1.0f;        ///< 0..1
    float ShadowBias = 0.05f;           ///< m along the light direction

    /// Direction the light travels (its node's +Z), world space.
    Vec3 Direction() const;
    Vec3 Position() const;

    /// The shadow-casting sun: the brightest enabled directional light, or null.
    static Light* Sun();
    static std::vector<Light*> AllLights();
};

}  // namespace engine
