#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// How a Gradient goes from one key to the next.
enum class GradientMode { Blend, Fixed };

/// A colour key of a Gradient; its alpha is ignored (alpha has its own keys).
struct GradientColorKey {
    Color Value = Color::White();
    float Time = 0;  ///< 0..1
    bool operator==(const GradientColorKey&) const = default;
};

/// An alpha key of a Gradient.
struct GradientAlphaKey {
    float Alpha = 1;  ///< 0..1
    float Time = 0;   ///< 0..1
    bool operator==(const GradientAlphaKey&) const = default;
};

/// Colour over 0..1 from separate colour and alpha keys. Without colour keys it reads white,
/// without alpha keys opaque; outside the keys it holds the nearest one.
class Gradient {
public:
    GradientMode Mode = GradientMode::Blend;

    /// Replaces the keys; times are clamped to 0..1 and the keys sorted by time
    /// (keys at the same time keep their given order).
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    /// Colour keys in time order.
    const std::vector<GradientColorKey>& ColorKeys() const { return _colors; }
    /// Alpha keys in time order.
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphas; }

    /// Colour at t (0..1, clamped): rgb from the colour keys, a from the alpha keys.
    Color Evaluate(float t) const;

    bool operator==(const Gradient&) const = default;

    /// Two-key blend from a to b, alpha included.
    static Gradient TwoColor(const Color& a, const Color& b);

private:
    std::vector<GradientColorKey> _colors;
    std::vector<GradientAlphaKey> _alphas;
};

}  // namespace engine
