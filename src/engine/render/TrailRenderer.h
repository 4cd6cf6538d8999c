#pragma once
#include <deque>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// One recorded trail point: world position and the scaled game time it was laid down.
struct TrailPoint {
    Vec3 Position{0};
    double Time = 0;  ///< s of scaled game time
};

/// A ribbon behind a moving node (skid marks, sparks, speed streaks). Points are recorded in
/// world space, so they stay where they were laid when the node is re-parented or moves.
class TrailRenderer : public Component {
public:
    TrailRenderer();
    ~TrailRenderer() override;
    bool WantsFrameCalls() const override { return false; }

    bool Emitting = true;            ///< record new points while the node moves
    float Time = 2.0f;               ///< s a point lives
    float StartWidth = 0.3f;         ///< m at the head
    float EndWidth = 0.0f;           ///< m at the tail
    Color StartColor = Color::White();  ///< sRGB at the head
    Color EndColor{1, 1, 1, 0};         ///< at the tail
    float MinVertexDistance = 0.1f;  ///< m between recorded points
    bool Additive = false;
    /// Zero: the ribbon turns to face the camera. Otherwise it lies flat across this world normal
    /// (a skid mark on the road: (0, 1, 0)).
    Vec3 FlatNormal{0};

    /// Forgets every point.
    void Clear() { _points.clear(); }
    const std::deque<TrailPoint>& Points() const { return _points; }

    /// Drops expired points and records the node's position (render module side).
    void Update(double now);

private:
    std::deque<TrailPoint> _points;
};

}  // namespace engine
