#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

struct BodyState;

/// A simulated body. Every shape on this node and below (down to the next body) forms its shape.
/// Angular velocities are in rad/s (world space); angles at the API are degrees.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;
    bool WantsFrameCalls() const override { return false; }

    float Mass() const { return _mass; }
    /// kg, > 0 (clamped to 1e-4); re-applies the inertia at once.
    void SetMass(float mass);
    float Drag() const { return _drag; }
    /// 1/s, v <- v / (1 + drag * dt) each step; negative reads as 0.
    void SetDrag(float drag) { _drag = drag > 0 ? drag : 0; }
    float AngularDrag() const { return _angularDrag; }
    /// 1/s, same law on the angular velocity; negative reads as 0.
    void SetAngularDrag(float drag) { _angularDrag = drag > 0 ? drag : 0; }
    bool IsKinematic() const { return _kinematic; }
    /// Kinematic bodies are moved by code (MovePosition/MoveRotation or the node) and push others.
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool DetectCollisions() const { return _detectCollisions; }
    /// Off: the body still moves but touches nothing and rays miss it.
    void SetDetectCollisions(bool detect);
    CollisionDetectionMode CollisionDetection() const { return _ccd; }
    void SetCollisionDetection(CollisionDetectionMode mode);
    /// Stored for the renderer's pose smoothing; the simulation ignores it.
    bool Interpolation = false;

    /// Local point (node space, m). Until set it is the volume-weighted centre of the shapes.
    Vec3 CenterOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    /// Goes back to the automatic centre of mass.
    void ResetCenterOfMass();
    Vec3 WorldCenterOfMass() const;
    /// Diagonal inertia about the centre of mass, kg·m².
    Vec3 InertiaTensor() const;

    Vec3 Velocity() const;  ///< m/s, of the centre of mass
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  ///< rad/s, world space
    void SetAngularVelocity(const Vec3& w);
    /// m/s of a world point moving with the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    /// World pose of the body (the node's pose once the step has written it back).
    Vec3 Position() const;
    Quat Rotation() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Force in the body's local frame.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// N·m (or N·m·s / rad/s / rad/s² by mode), world space.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Kinematic bodies reach the pose at the next step, pushing what is in the way;
    /// dynamic ones are placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Engine side.
    BodyState* State() const { return _state; }
    void SetState(BodyState* s) { _state = s; }
    bool HasCustomCenterOfMass() const { return _customCom; }
    Vec3 CustomCenterOfMass() const { return _com; }
    /// 0, 0 never sleeps. Defaults 0.1 m/s and 0.1 rad/s (held for the sleep delay).
    void SetSleepThresholds(float linear, float angular);
    float SleepLinearThreshold() const { return _sleepLinear; }
    float SleepAngularThreshold() const { return _sleepAngular; }

private:

    BodyState* _state = nullptr;
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _kinematic = false;
    bool _useGravity = true;
    bool _detectCollisions = true;
    CollisionDetectionMode _ccd = CollisionDetectionMode::Discrete;
    bool _customCom = false;
    Vec3 _com{0};
    // Values set before the body exists in the world.
    Vec3 _pendingVelocity{0};
    Vec3 _pendingAngular{0};
    float _sleepLinear = 0.1f;
    float _sleepAngular = 0.1f;
};

}  // namespace engine
