#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Fwd.h"
#include "engine/scene/Component.h"

namespace engine {

struct JointState;

/// Base of the joints: ties the RigidBody on this node to ConnectedBody (or to the world).
/// Changes to the placement fields rebuild the joint at the next step.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;
    bool WantsFrameCalls() const override { return false; }

    Ref<RigidBody> ConnectedBody;     ///< null: tied to the world
    Vec3 Anchor{0};                   ///< in this node's space, m
    bool AutoConfigureConnectedAnchor = true;
    /// In the connected body's node space (world space when there is none), m; filled in when
    /// AutoConfigureConnectedAnchor is on.
    Vec3 ConnectedAnchor{0};
    bool EnableCollision = false;     ///< the two bodies collide with each other
    float BreakForce = Infinity;      ///< N; above this the joint breaks
    float BreakTorque = Infinity;     ///< N·m

    /// Force and torque the joint applied to this body in the last step (N, N·m, world).
    Vec3 CurrentForce() const { return _force; }
    Vec3 CurrentTorque() const { return _torque; }
    /// The anchor in world space, following this body.
    Vec3 AnchorWorldPosition() const;
    bool IsBroken() const { return _broken; }
    RigidBody* Body() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Engine side.
    JointState* State() const { return _state; }
    void SetState(JointState* s) { _state = s; }
    void SetFeedback(const Vec3& f, const Vec3& t) { _force = f; _torque = t; }
    void MarkBroken() { _broken = true; }

private:
    JointState* _state = nullptr;
    Vec3 _force{0};
    Vec3 _torque{0};
    bool _broken = false;
};

/// Limits of a hinge (degrees).
struct JointLimits {
    float Min = 0;         ///< degrees, -180..0 usually
    float Max = 0;         ///< degrees, 0..180 usually
    float Bounciness = 0;  ///< 0..1
};

/// Spring toward an angle.
struct JointSpring {
    float Spring = 0;          ///< N·m per radian away from the target
    float Damper = 0;          ///< N·m·s per radian
    float TargetPosition = 0;  ///< degrees
};

}  // namespace engine
