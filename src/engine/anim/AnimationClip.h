#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/AnimationCurve.h"

namespace engine {

/// A keyed vector (position or scale) at a clip time.
struct Vec3Key {
    float Time = 0;  ///< s
    Vec3 Value{0};
};

/// A keyed rotation at a clip time.
struct QuatKey {
    float Time = 0;  ///< s
    Quat Value{1, 0, 0, 0};
};

/// Keyed local transform of one node. Empty key lists leave that part of the transform alone.
/// Keys are in time order (the Add*Key helpers keep them so).
struct TransformTrack {
    std::string Path;  ///< below the animator's node ("Arm/Hand"); empty for the node itself
    std::vector<Vec3Key> Position;  ///< local position, m; linear between keys
    std::vector<QuatKey> Rotation;  ///< local rotation; spherical blend between keys
    std::vector<Vec3Key> Scale;     ///< local scale; linear between keys
};

/// A named float of one node (a lamp's emission, a blend weight). The animator publishes the value;
/// a float sink (see Animator) pushes it to the component that owns the property.
struct FloatTrack {
    std::string Path;      ///< as TransformTrack::Path
    std::string Property;  ///< e.g. "Emission"
    AnimationCurve Curve;
};

/// Key-frame clip: transform and float tracks over Length seconds, played once or looped.
class AnimationClip {
public:
    std::string Name;
    float Length = 1.0f;  ///< s, > 0 for the clip to move
    bool Loop = false;
    std::vector<TransformTrack> TransformTracks;
    std::vector<FloatTrack> FloatTracks;

    /// Clip time for a playing time t (s): wrapped into [0, Length) when looping, else clamped to
    /// [0, Length]. 0 for a clip without length.
    float LocalTime(float t) const;

    /// The track of a path, added when missing.
    TransformTrack& Track(std::string_view path);
    const TransformTrack* FindTrack(std::string_view path) const;
    const FloatTrack* FindFloatTrack(std::string_view path, std::string_view property) const;

    /// Key insertion in time order; a key at an existing time replaces it.
    void AddPositionKey(std::string_view path, float time, const Vec3& value);
    void AddRotationKey(std::string_view path, float time, const Quat& value);
    void AddScaleKey(std::string_view path, float time, const Vec3& value);
    /// Adds a float key with zero slopes; use FloatTracks directly for shaped curves.
    void AddFloatKey(std::string_view path, std::string_view property, float time, float value);

    /// Value of keys at clip time t, holding the ends. Empty keys give the fallback.
    static Vec3 Sample(const std::vector<Vec3Key>& keys, float t, const Vec3& fallback = Vec3(0));
    static Quat Sample(const std::vector<QuatKey>& keys, float t, const Quat& fallback = Quat(1, 0, 0, 0));
};

}  // namespace engine
