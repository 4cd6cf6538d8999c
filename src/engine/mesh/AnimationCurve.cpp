/*
 * Keeps keys sorted by time, with no two at the same time, and interpolates between neighbours.
 * AddKey enforces that order, and the constructor, MoveKey and the factories insert through it.
 * Evaluate depends on it: it finds the segment by binary search and divides by a span that must
 * not be zero.
 */
#include "engine/mesh/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; }

float HermiteSegment(const Keyframe& k0, const Keyframe& k1, float t) {
    float span = k1.Time - k0.Time;
    // Infinite tangents mark stepped (constant) segments.
    if (!std::isfinite(k0.OutTangent) || !std::isfinite(k1.InTangent)) return k0.Value;
    float s = (t - k0.Time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // The basis functions work per unit of s, so slopes per second are scaled by the span: slope 2
    // over 0.5 s contributes 1.
    float m0 = k0.OutTangent * span;
    float m1 = k1.InTangent * span;
    return h00 * k0.Value + h10 * m0 + h01 * k1.Value + h11 * m1;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const auto& k : keys) AddKey(k);
}

float AnimationCurve::Evaluate(float t) const {
    if (_keys.empty()) return 0.0f;
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    // NaN must be caught here: it compares false with every key, so the search below would return
    // end().
    if (std::isnan(t) || t <= first.Time) return first.Value;
    if (t >= last.Time) return last.Value;
    // First key strictly after t; the range checks above keep it inside (0, size).
    auto it = std::upper_bound(_keys.begin(), _keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.Time; });
    // With keys at 0, 1 and 3, t = 1 finds the key at 3 and evaluates the segment 1..3 at its
    // start.
    return HermiteSegment(*(it - 1), *it, t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time would break the ordering that the binary searches need.
    if (!std::isfinite(key.Time)) return -1;
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierKey);
    if (it != _keys.end() && it->Time == key.Time) return -1;
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= static_cast<int>(_keys.size()) || !std::isfinite(key.Time)) return -1;
    // Clashes are checked before the erase, so a rejected move leaves the curve unchanged. Moving
    // the first of keys 0, 1, 2 to 1.5 returns index 1.
    for (int i = 0; i < static_cast<int>(_keys.size()); ++i)
        if (i != index && _keys[i].Time == key.Time) return -1;
    _keys.erase(_keys.begin() + index);
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= static_cast<int>(_keys.size())) return false;
    _keys.erase(_keys.begin() + index);
    return true;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    if (t0 == t1) {
        c.AddKey(Keyframe(t0, v1));
        return c;
    }
    float slope = (v1 - v0) / (t1 - t0);
    c.AddKey(Keyframe(t0, v0, slope, slope));
    c.AddKey(Keyframe(t1, v1, slope, slope));
    return c;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    AnimationCurve c;
    // If t0 == t1 the second AddKey is refused and one key remains.
    c.AddKey(Keyframe(t0, value));
    c.AddKey(Keyframe(t1, value));
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    if (t0 == t1) {
        c.AddKey(Keyframe(t0, v1));
        return c;
    }
    // From 0 to 1, a quarter of the way in gives 0.15625.
    c.AddKey(Keyframe(t0, v0));
    c.AddKey(Keyframe(t1, v1));
    return c;
}

}  // namespace engine
