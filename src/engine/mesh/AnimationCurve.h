#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Which of a key's tangent weights are meant to be used. Stored for data round trips only:
/// evaluation treats every key as unweighted.
enum class WeightedMode : uint8_t { None, In, Out, Both };

/// One key of an AnimationCurve. Slopes are value units per second.
struct Keyframe {
    float Time = 0;        ///< s
    float Value = 0;
    float InTangent = 0;   ///< slope arriving at the key; infinite makes the segment before it a step
    float OutTangent = 0;  ///< slope leaving the key; infinite makes the segment after it a step
    float InWeight = 1.0f / 3.0f;
    float OutWeight = 1.0f / 3.0f;
    WeightedMode Weighted = WeightedMode::None;

    Keyframe() = default;
    Keyframe(float time, float value, float inTangent = 0, float outTangent = 0)
        : Time(time), Value(value), InTangent(inTangent), OutTangent(outTangent) {}
    bool operator==(const Keyframe&) const = default;
};

/// A float curve of cubic Hermite segments. Outside the key range it holds the first or last value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time, later duplicates of a time are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// The value at time t (s). No keys gives 0, one key gives its value.
    float Evaluate(float t) const;

    /// Inserts a key in time order. Returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    /// Replaces key i (re-sorting if its time moved). Returns the new index, -1 on a bad index
    /// or a time clash with another key.
    int MoveKey(int index, const Keyframe& key);
    /// False when the index is out of range.
    bool RemoveKey(int index);
    void ClearKeys() { _keys.clear(); }

    /// Keys in time order.
    const std::vector<Keyframe>& Keys() const { return _keys; }
    size_t KeyCount() const { return _keys.size(); }
    /// Time of the first and last key (0 when empty).
    float StartTime() const { return _keys.empty() ? 0.0f : _keys.front().Time; }
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().Time; }

    bool operator==(const AnimationCurve&) const = default;

    /// Straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat at value between t0 and t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    /// From (t0, v0) to (t1, v1) with zero slopes at both ends (smooth start and stop).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
