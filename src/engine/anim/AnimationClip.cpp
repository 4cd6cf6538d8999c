/*
 * Builds and samples key-frame tracks. The Add*Key methods find or create the track for a node
 * path and put each key at its sorted place, and the Sample overloads rely on that order for their
 * binary search. LocalTime turns a running play time into the clip time that Sample takes.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
template <class Key, class V>
void InsertKey(std::vector<Key>& keys, float time, const V& value) {
    // First key not earlier than time: with keys at 0, 1 and 2 s, 1.5 goes in before 2, while 1
    // meets its equal and only the value changes. Times match exactly, with no tolerance.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.Time < t; });
    if (it != keys.end() && it->Time == time) {
        it->Value = value;
        return;
    }
    keys.insert(it, Key{time, value});
}

// Index of the key before t and the blend toward the next; callers have handled the ends.
template <class Key>
std::pair<size_t, float> Segment(const std::vector<Key>& keys, float t) {
    // The key before the first one later than t starts the segment. Needs front <= t < back, or an
    // index leaves the list. Keys at 0, 1 and 3 s with t = 1.5 give i = 1 and a blend of 0.5 / 2 =
    // 0.25.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float tt, const Key& k) { return tt < k.Time; });
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    float span = keys[i + 1].Time - keys[i].Time;
    return {i, span > 0 ? (t - keys[i].Time) / span : 1.0f};
}
}  // namespace

float AnimationClip::LocalTime(float t) const {
    // The negated test also catches a NaN length.
    if (!(Length > 0) || !std::isfinite(t)) return 0.0f;
    if (Loop) {
        float r = math::Repeat(t, Length);
        return r >= Length ? 0.0f : r;  // rounding can land exactly on the end
    }
    return math::Clamp(t, 0.0f, Length);
}

TransformTrack& AnimationClip::Track(std::string_view path) {
    for (auto& tr : TransformTracks)
        if (tr.Path == path) return tr;
    // Growing the vector can move the tracks, so references and pointers from earlier lookups may
    // dangle after this.
    TransformTracks.push_back(TransformTrack{std::string(path), {}, {}, {}});
    return TransformTracks.back();
}

const TransformTrack* AnimationClip::FindTrack(std::string_view path) const {
    for (const auto& tr : TransformTracks)
        if (tr.Path == path) return &tr;
    return nullptr;
}

const FloatTrack* AnimationClip::FindFloatTrack(std::string_view path, std::string_view property) const {
    for (const auto& tr : FloatTracks)
        if (tr.Path == path && tr.Property == property) return &tr;
    return nullptr;
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vec3& value) {
    InsertKey(Track(path).Position, time, value);
}
void AnimationClip::AddRotationKey(std::string_view path, float time, const Quat& value) {
    // Stored at unit length, as the spherical blend in Sample expects.
    InsertKey(Track(path).Rotation, time, glm::normalize(value));
}
void AnimationClip::AddScaleKey(std::string_view path, float time, const Vec3& value) {
    InsertKey(Track(path).Scale, time, value);
}

void AnimationClip::AddFloatKey(std::string_view path, std::string_view property, float time, float value) {
    for (auto& tr : FloatTracks)
        if (tr.Path == path && tr.Property == property) {
            for (int i = 0; i < static_cast<int>(tr.Curve.KeyCount()); ++i)
                if (tr.Curve.Keys()[i].Time == time) {
                    tr.Curve.MoveKey(i, Keyframe(time, value));
                    return;
                }
            tr.Curve.AddKey(time, value);
            return;
        }
    FloatTrack tr{std::string(path), std::string(property), {}};
    tr.Curve.AddKey(time, value);
    FloatTracks.push_back(std::move(tr));
}

Vec3 AnimationClip::Sample(const std::vector<Vec3Key>& keys, float t, const Vec3& fallback) {
    if (keys.empty()) return fallback;
    // The negated test also sends a NaN t to the first key. Together with the next line it leaves
    // Segment a t between two keys; a single key has returned by then.
    if (!(t > keys.front().Time)) return keys.front().Value;
    if (t >= keys.back().Time) return keys.back().Value;
    auto [i, f] = Segment(keys, t);
    return keys[i].Value + (keys[i + 1].Value - keys[i].Value) * f;
}

Quat AnimationClip::Sample(const std::vector<QuatKey>& keys, float t, const Quat& fallback) {
    if (keys.empty()) return fallback;
    if (!(t > keys.front().Time)) return keys.front().Value;
    if (t >= keys.back().Time) return keys.back().Value;
    auto [i, f] = Segment(keys, t);
    return math::Slerp(keys[i].Value, keys[i + 1].Value, f);
}

}  // namespace engine
