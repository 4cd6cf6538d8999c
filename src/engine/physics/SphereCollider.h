#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// Sphere shape; a non-uniform node scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float Radius = 0.5f;  ///< m

    std::unique_ptr<ShapeData> BuildShape(const Vec3& scale) const override;
    uint64_t ShapeKey() const override;
    float Volume() const override { return 4.18879f * Radius * Radius * Radius; }
};

}  // namespace engine
