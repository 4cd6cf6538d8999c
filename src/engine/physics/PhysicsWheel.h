#pragma once
#include <cstddef>

#include "engine/core/Math.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"
#include "engine/scene/Component.h"

namespace engine {

struct IgnoringRay;

/// A car wheel on the chassis (the nearest RigidBody above this node): a suspension ray from the
/// mount (this node's pose + Center) along the node's down, a spring and damper, slip-based tyre
/// friction and an integrated wheel spin. It acts during PhysicsWorld::FixedStep before the step.
class PhysicsWheel : public Component {
public:
    PhysicsWheel();
    ~PhysicsWheel() override;
    bool WantsFrameCalls() const override { return false; }

    float Radius = 0.35f;             ///< m
    float Mass = 20;                  ///< kg (spin inertia ½·m·r²)
    float SuspensionDistance = 0.3f;  ///< m of travel
    Vec3 Center{0};                   ///< mount offset in this node's space, m
    /// Tyre forces act this far above the contact point along the chassis up, m (0 = at the contact).
    float ForceAppPointDistance = 0;
    float Spring = 35000;             ///< N/m
    float Damper = 4500;              ///< N·s/m
    /// Rest point of the spring along the travel: 1 = fully extended, 0 = fully compressed.
    float TargetPosition = 0.5f;
    FrictionCurve ForwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
    FrictionCurve SidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
    float MotorTorque = 0;    ///< N·m, positive drives forward
    float BrakeTorque = 0;    ///< N·m, >= 0
    float SteerAngle = 0;     ///< degrees about the node's up, positive turns toward +X (right)
    float WheelDampingRate = 0.25f;  ///< N·m·s/rad spin drag while in the air
    /// Below this speed (m/s) the contact patch gets a damped spring that holds it still
    /// (sideways always, forward while braked).
    float StictionSpeed = 2.0f;
    /// Slip ratios use max(|vx|, LowSpeed) as the denominator, m/s.
    float LowSpeed = 1.0f;

    /// Sub-steps of the spin integration: stepsBelow under speedThreshold (m/s), stepsAbove over it.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

    bool IsGrounded() const { return _grounded; }
    /// False (and hit untouched) when airborne.
    bool GetGroundHit(WheelHit& hit) const;
    float Rpm() const;                  ///< revolutions per minute, positive rolling forward
    float AngularVelocity() const { return _omega; }  ///< rad/s
    float Compression() const { return _travel; }     ///< m of travel from full extension
    /// Wheel centre after suspension travel; rotation includes steer and spin (for visuals).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    RigidBody* AttachedBody() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Engine side: one physics step (before the Bullet step).
    void Step(float dt);
    /// The same steps for several wheels, in order; their spin loops run side by side (the same
    /// results as stepping them one by one, in less time).
    static void StepAll(PhysicsWheel* const* wheels, size_t count, float dt);
    /// Drops the world's pointer (world going away).
    void Detach() { _registered = false; }

private:
    struct Contact;
    void Airborne(float dt);
    /// The suspension ray to cast; false when the step is already done (no body, parked).
    bool PrepareRay(float dt, Contact& c, IgnoringRay& ray);
    /// With the ray's result: suspension and patch frame; false when the step is done (airborne).
    bool FinishBegin(float dt, Contact& c, bool hit);
    /// A wheel whose state a blown-up step made non-finite starts again at rest.
    void ResetIfNotFinite();
    /// Side force, stiction, friction ellipse and the forces on the chassis, after the spin.
    void EndStep(float dt, const Contact& c, float fx);

    bool _registered = false;
    float _speedThreshold = 40;
    int _stepsBelow = 100;
    int _stepsAbove = 20;
    // State.
    bool _grounded = false;
    WheelHit _hit;
    float _omega = 0;
    float _spin = 0;        // degrees, visuals
    float _travel = 0;      // m
    float _lastTravel = -1; // m, -1 before the first contact
    float _hitDistance = 0; // m from the mount to the hit
    float _stickX = 0;      // patch drift while stiction holds, m
    float _stickY = 0;
    RigidBody* _body = nullptr;  // refreshed each step
    // The body above the wheel, looked up again only after the scene's structure changed.
    RigidBody* _foundBody = nullptr;
    uint32_t _foundEpoch = 0;
    bool _found = false;
    RigidBody* FindBody();
};

}  // namespace engine
