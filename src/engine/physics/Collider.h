#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

struct ColliderState;
struct ShapeData;

/// Base of the collision shapes. A shape under a RigidBody (this node or an ancestor) is part of
/// that body's compound shape; a shape without one is static. The node's scale applies.
/// The shape parameters are plain fields: the world notices changes at the next step.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    bool WantsFrameCalls() const override { return false; }

    Vec3 Center{0};          ///< offset in the node's space, m (scaled with the node)
    bool IsTrigger = false;  ///< reports overlaps instead of colliding
    float Friction = 0.6f;   ///< 0..1+, combined by multiplication
    float Bounciness = 0;    ///< 0..1

    /// The body this shape belongs to, null for static shapes (valid after the next step).
    RigidBody* AttachedBody() const;
    /// World-space bounding box (zero until the shape is in the world).
    Bounds WorldBounds() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Engine side.
    /// Builds the Bullet shape for a node scale (absolute values).
    virtual std::unique_ptr<ShapeData> BuildShape(const Vec3& scale) const = 0;
    /// Changes whenever a parameter that shapes the geometry changes.
    virtual uint64_t ShapeKey() const = 0;
    /// Volume used to weight the centre of mass (m³, unscaled).
    virtual float Volume() const = 0;
    ColliderState* State() const { return _state; }
    void SetState(ColliderState* s) { _state = s; }

protected:
    static uint64_t Mix(uint64_t h, float v);
    static uint64_t Mix(uint64_t h, uint64_t v);

private:
    ColliderState* _state = nullptr;
};

}  // namespace engine
