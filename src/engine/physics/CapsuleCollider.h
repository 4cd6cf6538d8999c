#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// Capsule shape along one local axis.
class CapsuleCollider : public Collider {
public:
    float Radius = 0.5f;  ///< m
    float Height = 2;     ///< m, end to end including the caps (at least 2 × Radius)
    CapsuleDirection Direction = CapsuleDirection::Y;

    std::unique_ptr<ShapeData> BuildShape(const Vec3& scale) const override;
    uint64_t ShapeKey() const override;
    float Volume() const override;
};

}  // namespace engine
