/*
 * Evaluates a gradient held as two independent key lists, one for colour and one for alpha.
 * SetKeys clamps and sorts both, and Evaluate relies on that order when it locates the keys around
 * t in each list and blends them.
 */
#include "engine/mesh/Gradient.h"

#include <algorithm>

namespace engine {

namespace {
// Index of the last key at or before t, and the blend factor toward the next key.
template <class Key>
std::pair<size_t, float> Locate(const std::vector<Key>& keys, float t, GradientMode mode) {
    // The list must not be empty; Evaluate checks before calling.
    if (t <= keys.front().Time) return {0, 0.0f};
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].Time <= t) ++i;
    if (i + 1 >= keys.size() || mode == GradientMode::Fixed) return {i, 0.0f};
    // Keys at 0.2 and 0.6 with t = 0.3 give index 0 and factor 0.25.
    float span = keys[i + 1].Time - keys[i].Time;
    return {i, span > 0 ? (t - keys[i].Time) / span : 0.0f};
}
}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors) k.Time = math::Clamp01(k.Time);
    for (auto& k : alphas) k.Time = math::Clamp01(k.Time);
    // Stable, so keys sharing a time keep their given order and form a hard edge between them.
    std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    _colors = std::move(colors);
    _alphas = std::move(alphas);
}

Color Gradient::Evaluate(float t) const {
    if (!(t >= 0.0f)) t = 0.0f;  // NaN reads as the start
    t = std::min(t, 1.0f);
    Color out = Color::White();
    if (!_colors.empty()) {
        auto [i, f] = Locate(_colors, t, Mode);
        Color a = _colors[i].Value;
        // The last key has no successor and blends with itself.
        Color b = i + 1 < _colors.size() ? _colors[i + 1].Value : a;
        Color c = Color::Lerp(a, b, f);
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!_alphas.empty()) {
        auto [i, f] = Locate(_alphas, t, Mode);
        float a = _alphas[i].Alpha;
        float b = i + 1 < _alphas.size() ? _alphas[i + 1].Alpha : a;
        out.a = math::LerpUnclamped(a, b, f);
    }
    return out;
}

Gradient Gradient::TwoColor(const Color& a, const Color& b) {
    Gradient g;
    g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
    return g;
}

}  // namespace engine
