#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// Box shape.
class BoxCollider : public Collider {
public:
    Vec3 Size{1};  ///< full edge lengths, m

    std::unique_ptr<ShapeData> BuildShape(const Vec3& scale) const override;
    uint64_t ShapeKey() const override;
    float Volume() const override { return std::fabs(Size.x * Size.y * Size.z); }
};

}  // namespace engine
