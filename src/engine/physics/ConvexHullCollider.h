#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// Convex hull of a point cloud (node space). Large clouds are reduced to at most MaxPoints.
class ConvexHullCollider : public Collider {
public:
    static constexpr size_t MaxPoints = 128;

    const std::vector<Vec3>& Points() const { return _points; }
    /// Rebuilds the hull at the next step (e.g. a dented body's vertices).
    void SetPoints(std::vector<Vec3> points);

    std::unique_ptr<ShapeData> BuildShape(const Vec3& scale) const override;
    uint64_t ShapeKey() const override;
    float Volume() const override;

private:
    std::vector<Vec3> _points;
    uint64_t _revision = 0;
};

}  // namespace engine
