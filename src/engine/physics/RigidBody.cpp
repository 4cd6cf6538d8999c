/*
 * Keeps a body's settings in the component and passes them to a Bullet rigid body while `_state`
 * points to one. Enabling adds the body to the world and hands over the pending velocities;
 * disabling copies the live velocities back before removal. Property setters such as SetMass store
 * the value first, so it holds with or without a live body. Forces and torques need a live,
 * non-kinematic body and are dropped otherwise, while move requests leave a target in the state or
 * set the node directly.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
// Null when there is no physics world, so callers test the result before using it.
PhysicsWorld::Impl* World() {
    auto* w = PhysicsWorld::Instance();
    return w ? &w->Internal() : nullptr;
}
}  // namespace

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() {
    if (_state)
        if (auto* w = World()) w->RemoveBody(this);
}

void RigidBody::OnEnabled() {
    if (auto* w = World()) {
        w->AddBody(this);
        // Tested after AddBody so that a state attached during that call is seen and receives the
        // stored velocities.
        if (_state) {
            _state->Rb->setLinearVelocity(ToBt(_pendingVelocity));
            _state->Rb->setAngularVelocity(ToBt(_pendingAngular));
        }
    }
}
void RigidBody::OnDisabled() {
    if (_state) {
        // Must run before RemoveBody, because both getters read the Bullet body while a state
        // exists. A body disabled at 5 m/s is given 5 m/s again when enabled.
        _pendingVelocity = Velocity();
        _pendingAngular = AngularVelocity();
    }
    if (auto* w = World()) w->RemoveBody(this);
}
void RigidBody::OnDestroyed() {
    if (auto* w = World()) w->RemoveBody(this);
}

void RigidBody::SetMass(float mass) {
    // The floor keeps the mass above zero: SetMass(0) stores 0.0001.
    _mass = std::max(mass, 1e-4f);
    if (_state && World()) World()->ApplyMassProps(*_state);
}

void RigidBody::SetIsKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_state && World()) {
        // Re-adding puts the body in the right world lists and re-runs the pair filter;
        // mesh shapes switch between triangles and hulls at the next step.
        World()->RemoveBodyFromWorld(*_state);
        // Applied while the body is out of the world, so the re-add already sees the new mass
        // properties.
        World()->ApplyMassProps(*_state);
        World()->AddBodyToWorld(*_state);
        // Bullet ignores a plain activate() on kinematic bodies, hence the forced form; a sleeping
        // body turned dynamic would otherwise hang in place.
        _state->Rb->activate(true);
    }
}

void RigidBody::SetUseGravity(bool use) {
    _useGravity = use;
    if (_state && World()) World()->ApplyMassProps(*_state);
}

void RigidBody::SetDetectCollisions(bool detect) {
    if (_detectCollisions == detect) return;
    _detectCollisions = detect;
    // A body that is out of the world just keeps the new flag; the re-add below would wrongly
    // insert it.
    if (_state && World() && _state->InWorld) {
        World()->RemoveBodyFromWorld(*_state);
        World()->AddBodyToWorld(*_state);
    }
}

void RigidBody::SetCollisionDetection(CollisionDetectionMode mode) {
    _ccd = mode;
    if (_state && World()) World()->UpdateCcd(*_state);
}

void RigidBody::SetSleepThresholds(float linear, float angular) {
    _sleepLinear = std::max(linear, 0.0f);
    _sleepAngular = std::max(angular, 0.0f);
    if (_state) _state->Rb->setSleepingThresholds(_sleepLinear, _sleepAngular);
}

Vec3 RigidBody::CenterOfMass() const {
    if (_customCom) return _com;
    return _state ? _state->AutoCom : Vec3(0);
}

void RigidBody::SetCenterOfMass(const Vec3& local) {
    _customCom = true;
    _com = local;
    if (_state && World()) World()->RebuildBody(*_state);
}

void RigidBody::ResetCenterOfMass() {
    _customCom = false;
    if (_state && World()) World()->RebuildBody(*_state);
}

Vec3 RigidBody::WorldCenterOfMass() const {
    if (_state) return ToVec(_state->Rb->getCenterOfMassPosition());
    return Node() ? Node()->Position() + Node()->Rotation() * _com : _com;
}

Vec3 RigidBody::InertiaTensor() const {
    if (!_state) return Vec3(0);
    btVector3 inv = _state->Rb->getInvInertiaDiagLocal();
    // Bullet stores inverse inertia, where 0 means the axis cannot be turned. That axis reads as 0
    // here, while an inverse of 0.5 gives 2.
    auto f = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
    return {f(inv.x()), f(inv.y()), f(inv.z())};
}

Vec3 RigidBody::Velocity() const { return _state ? ToVec(_state->Rb->getLinearVelocity()) : _pendingVelocity; }

void RigidBody::SetVelocity(const Vec3& v) {
    if (!_state) {
        _pendingVelocity = v;
        return;
    }
    if (_kinematic) return;
    _state->Rb->setLinearVelocity(ToBt(v));
    _state->Rb->activate(true);
}

Vec3 RigidBody::AngularVelocity() const { return _state ? ToVec(_state->Rb->getAngularVelocity()) : _pendingAngular; }

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (!_state) {
        _pendingAngular = w;
        return;
    }
    if (_kinematic) return;
    _state->Rb->setAngularVelocity(ToBt(w));
    _state->Rb->activate(true);
}

Vec3 RigidBody::GetPointVelocity(const Vec3& p) const {
    if (!_state) return _pendingVelocity;
    const btRigidBody& rb = *_state->Rb;
    // Linear velocity plus spin times lever arm: at rest with spin (0, 2, 0), a point 1 m along +X
    // from the centre of mass moves at (0, 0, -2).
    return ToVec(rb.getLinearVelocity() + rb.getAngularVelocity().cross(ToBt(p) - rb.getCenterOfMassPosition()));
}

Vec3 RigidBody::Position() const { return Node() ? Node()->Position() : Vec3(0); }
Quat RigidBody::Rotation() const { return Node() ? Node()->Rotation() : Quat(1, 0, 0, 0); }

void RigidBody::AddForce(const Vec3& f, ForceMode mode) {
    if (!_state || _kinematic) return;
    btRigidBody& rb = *_state->Rb;
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(ToBt(f)); break;
        // Bullet divides by the mass later, so multiplying here cancels it: with mass 4, an
        // acceleration of 3 becomes a force of 12 and yields 3 m/s² again.
        case ForceMode::Acceleration: rb.applyCentralForce(ToBt(f * _mass)); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: rb.applyCentralImpulse(ToBt(f * _mass)); break;
    }
    rb.activate(true);
}

void RigidBody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(Rotation() * f, mode); }

void RigidBody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!_state || _kinematic) return;
    btRigidBody& rb = *_state->Rb;
    // Bullet expects the lever arm from the centre of mass in world axes, not a world point; a
    // force off that centre also spins the body.
    btVector3 rel = ToBt(p) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(ToBt(f), rel); break;
        case ForceMode::Acceleration: rb.applyForce(ToBt(f * _mass), rel); break;
        case ForceMode::Impulse: rb.applyImpulse(ToBt(f), rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(ToBt(f * _mass), rel); break;
    }
    rb.activate(true);
}

void RigidBody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!_state || _kinematic) return;
    btRigidBody& rb = *_state->Rb;
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(ToBt(t)); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-free modes scale by the inertia (in world space).
            btVector3 local = rb.getWorldTransform().getBasis().transpose() * ToBt(t);
            btVector3 inv = rb.getInvInertiaDiagLocal();
            // Dividing by the inverse inertia cancels Bullet's later multiplication. Unrotated,
            // with an inverse of 0.5 about X, a request of 3 becomes a torque of 6 and turns back
            // into 3. The work is done in body axes, where the inertia is diagonal, and a locked
            // axis gets 0 instead of a division by zero.
            btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                             inv.z() > 0 ? local.z() / inv.z() : 0);
            btVector3 world = rb.getWorldTransform().getBasis() * scaled;
            if (mode == ForceMode::Acceleration) rb.applyTorque(world);
            else rb.applyTorqueImpulse(world);
            break;
        }
    }
    rb.activate(true);
}

void RigidBody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(Rotation() * t, mode); }

void RigidBody::MovePosition(const Vec3& p) {
    if (!_state) {
        if (Node()) Node()->SetPosition(p);
        return;
    }
    // Just records the target; a second call before it is consumed replaces the first.
    _state->MovePos = true;
    _state->MoveTargetPos = p;
}

void RigidBody::MoveRotation(const Quat& q) {
    if (!_state) {
        if (Node()) Node()->SetRotation(q);
        return;
    }
    _state->MoveRot = true;
    _state->MoveTargetRot = glm::normalize(q);
}

bool RigidBody::IsSleeping() const { return _state && _state->Rb->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::Sleep() {
    if (!_state || _kinematic) return;
    // Velocities are cleared first so that the body does not resume its old motion when woken.
    _state->Rb->setLinearVelocity(btVector3(0, 0, 0));
    _state->Rb->setAngularVelocity(btVector3(0, 0, 0));
    _state->Rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (_state) _state->Rb->activate(true);
}

}  // namespace engine
