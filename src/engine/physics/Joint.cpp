/*
 * Ties joint components to Bullet constraints. Enabling a joint only registers a JointState;
 * SyncJoints later builds the constraint once its bodies are in the world, rebuilds it when the
 * bodies or placement fields change, and pushes limits, springs and drives into it on each call.
 * CheckJointBreaks reads the constraint feedback left by a step and removes joints loaded past
 * their thresholds. The JointState links both sides: the component points to it, Joints owns it,
 * and a null Constraint means not built yet or broken.
 */
#include "engine/physics/Joint.h"

#include <cstring>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
uint64_t MixBits(uint64_t h, float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return (h ^ b) * 1099511628211ull;
}
// Fingerprint of the fields that are baked into the constraint when it is built. Limits, springs
// and drives are left out because SyncJoints rewrites them each time; a new field that BuildJoint
// reads must be added here, or changing it has no effect until some other rebuild.
uint64_t PlacementKey(const JointState& s) {
    const Joint& j = *s.Owner;
    uint64_t h = 1469598103934665603ull;
    for (float v : {j.Anchor.x, j.Anchor.y, j.Anchor.z, j.ConnectedAnchor.x, j.ConnectedAnchor.y, j.ConnectedAnchor.z})
        h = MixBits(h, v);
    h = MixBits(h, j.AutoConfigureConnectedAnchor ? 1.0f : 0.0f);
    h = MixBits(h, j.EnableCollision ? 1.0f : 0.0f);
    if (const HingeJoint* hj = s.Hinge)
        for (float v : {hj->Axis.x, hj->Axis.y, hj->Axis.z}) h = MixBits(h, v);
    if (const ConfigurableJoint* cj = s.Configurable)
        for (float v : {cj->Axis.x, cj->Axis.y, cj->Axis.z, cj->SecondaryAxis.x, cj->SecondaryAxis.y, cj->SecondaryAxis.z})
            h = MixBits(h, v);
    return h;
}
Vec3 SafeNormal(const Vec3& v, const Vec3& fallback) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}
// Bullet's XYZ Euler split of a rotation (the order its 6-dof constraint uses).
Vec3 EulerXYZ(const Quat& q) {
    btMatrix3x3 m(ToBt(q));
    float fi = m[0][2];
    if (fi < 1.0f) {
        if (fi > -1.0f) return {std::atan2(-m[1][2], m[2][2]), std::asin(m[0][2]), std::atan2(-m[0][1], m[0][0])};
        return {-std::atan2(m[1][0], m[1][1]), -Pi / 2, 0};
    }
    return {std::atan2(m[1][0], m[1][1]), Pi / 2, 0};
}
Quat BodyRot(const BodyState* b) { return b ? ToQuat(b->Rb->getWorldTransform().getRotation()) : Quat(1, 0, 0, 0); }
}  // namespace

// --- Joint component ---

Joint::Joint() = default;
Joint::~Joint() {
    if (_state)
        if (auto* w = PhysicsWorld::Instance()) w->Internal().RemoveJoint(this);
}
void Joint::OnEnabled() {
    if (auto* w = PhysicsWorld::Instance()) w->Internal().AddJoint(this);
}
void Joint::OnDisabled() {
    if (auto* w = PhysicsWorld::Instance()) w->Internal().RemoveJoint(this);
}
void Joint::OnDestroyed() { OnDisabled(); }

RigidBody* Joint::Body() const { return Node() ? Node()->GetComponent<RigidBody>() : nullptr; }

Vec3 Joint::AnchorWorldPosition() const { return Node() ? Node()->TransformPoint(Anchor) : Anchor; }

float HingeJoint::Angle() const {
    const JointState* s = State();
    if (!s || !s->Constraint) return 0;
    Quat rel = glm::inverse(BodyRot(s->B)) * BodyRot(s->A);
    // Removing the starting pose leaves the turn since the build, in B's space. For a 30° turn the
    // dot product below is sin 15° and w is cos 15°, so twice the atan2 gives 30°.
    Quat d = rel * glm::inverse(s->RelStart);
    float a = 2.0f * std::atan2(glm::dot(Vec3(d.x, d.y, d.z), s->AxisInB), d.w) * Rad2Deg;
    // A quaternion and its negation are the same rotation, so the raw result can be 330 for a turn
    // of -30; this folds it back.
    return math::DeltaAngle(0, a);
}

float HingeJoint::Velocity() const {
    const JointState* s = State();
    if (!s || !s->Constraint) return 0;
    Vec3 w = ToVec(s->A->Rb->getAngularVelocity());
    if (s->B) w -= ToVec(s->B->Rb->getAngularVelocity());
    Vec3 axis = BodyRot(s->B) * s->AxisInB;
    return glm::dot(w, axis) * Rad2Deg;
}

// --- World side ---

void PhysicsWorld::Impl::AddJoint(Joint* j) {
    if (j->State() || j->IsBroken()) return;
    auto s = std::make_unique<JointState>();
    s->Owner = j;
    s->Hinge = dynamic_cast<HingeJoint*>(j);
    s->Configurable = dynamic_cast<ConfigurableJoint*>(j);
    j->SetState(s.get());
    // Held by pointer because the component and Bullet's feedback keep addresses into the state,
    // which must survive growth of the vector.
    Joints.push_back(std::move(s));
}

void PhysicsWorld::Impl::RemoveJoint(Joint* j) {
    JointState* s = j->State();
    if (!s) return;
    DestroyConstraint(*s);
    j->SetState(nullptr);
    std::erase_if(Joints, [&](auto& p) { return p.get() == s; });
}

void PhysicsWorld::Impl::DestroyConstraint(JointState& j) {
    // Bullet keeps a raw pointer to the constraint, so it must leave the world before the reset
    // frees it.
    if (j.InWorld) World->removeConstraint(j.Constraint.get());
    j.InWorld = false;
    j.Constraint.reset();
    j.A = j.B = nullptr;
}

void PhysicsWorld::Impl::BuildJoint(JointState& j) {
    Joint& o = *j.Owner;
    RigidBody* bodyA = o.Body();
    BodyState* a = FindBody(bodyA);
    RigidBody* bodyB = o.ConnectedBody.Get();
    BodyState* b = FindBody(bodyB);
    // Returning without a constraint is not final: SyncJoints tries again on its next call, so a
    // joint may be enabled before its bodies are in the world.
    if (!a || !a->InWorld || (bodyB && (!b || !b->InWorld)) || a == b) return;
    SceneNode* na = o.Node();
    btTransform ta = a->Rb->getWorldTransform();
    btTransform tb = b ? b->Rb->getWorldTransform() : btTransform::getIdentity();
    Vec3 anchorW = na->TransformPoint(o.Anchor);
    Vec3 connectedW;
    if (o.AutoConfigureConnectedAnchor) {
        connectedW = anchorW;
        // Written back before PlacementKey is taken below; with the order reversed, the key would
        // differ on the next sync and the joint would be rebuilt needlessly.
        o.ConnectedAnchor = b ? bodyB->Node()->InverseTransformPoint(anchorW) : anchorW;
    } else {
        connectedW = b ? bodyB->Node()->TransformPoint(o.ConnectedAnchor) : o.ConnectedAnchor;
    }
    btRigidBody& rbB = b ? *b->Rb : btTypedConstraint::getFixedBody();
    btVector3 pivotA = ta.inverse() * ToBt(anchorW);
    btVector3 pivotB = tb.inverse() * ToBt(connectedW);
    Quat qa = ToQuat(ta.getRotation()), qb = ToQuat(tb.getRotation());
    // Zero pose for HingeJoint::Angle. A rebuild takes it afresh, so changing Anchor on a hinge
    // turned by 30° makes that pose read 0.
    j.RelStart = glm::inverse(qb) * qa;
    if (HingeJoint* h = j.Hinge) {
        Vec3 axisW = SafeNormal(na->TransformDirection(h->Axis), Vec3(1, 0, 0));
        j.AxisWorldStart = axisW;
        j.AxisInB = glm::inverse(qb) * axisW;
        btVector3 axisA = ToBt(glm::inverse(qa) * axisW);
        auto c = std::make_unique<btHingeConstraint>(*a->Rb, rbB, pivotA, pivotB, axisA, ToBt(j.AxisInB), false);
        j.Constraint = std::move(c);
    } else if (ConfigurableJoint* cj = j.Configurable) {
        Vec3 x = SafeNormal(na->TransformDirection(cj->Axis), Vec3(1, 0, 0));
        Vec3 y = na->TransformDirection(cj->SecondaryAxis);
        // Makes y perpendicular to the twist axis. If the two axes are parallel nothing is left
        // and a world axis steps in; since that one need not be perpendicular, the next line
        // repeats the projection. With x = (0.6, 0.8, 0) the fallback (0, 1, 0) becomes (-0.8,
        // 0.6, 0).
        y = SafeNormal(y - x * glm::dot(x, y), std::fabs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
        y = SafeNormal(y - x * glm::dot(x, y), Vec3(0, 0, 1));
        Vec3 z = glm::cross(x, y);
        btMatrix3x3 basisW(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btQuaternion fw;
        basisW.getRotation(fw);
        j.FrameLocal = glm::normalize(glm::inverse(na->Rotation()) * ToQuat(fw));
        btTransform frameW(basisW, ToBt(anchorW));
        btTransform frameA = ta.inverse() * frameW;
        btTransform frameWB(basisW, ToBt(connectedW));
        btTransform frameB = tb.inverse() * frameWB;
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->Rb, rbB, frameA, frameB, RO_XYZ);
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        j.Constraint = std::move(c);
    } else {
        return;
    }
    j.A = a;
    j.B = b;
    j.BuiltConnected = bodyB;
    j.BuiltKey = PlacementKey(j);
    j.Constraint->setJointFeedback(&j.Feedback);
    j.Constraint->enableFeedback(true);
    World->addConstraint(j.Constraint.get(), !o.EnableCollision);
    j.InWorld = true;
    a->Rb->activate(true);
    if (b) b->Rb->activate(true);
}

void PhysicsWorld::Impl::SyncJoints(float) {
    for (auto& jp : Joints) {
        JointState& j = *jp;
        Joint& o = *j.Owner;
        if (j.Broken) continue;
        RigidBody* bodyA = o.Body();
        // Compares the BodyState as well as the component pointers, so a body that now has a
        // different state also causes a rebuild instead of leaving the constraint on the old one.
        bool stale = j.Constraint && (FindBody(bodyA) != j.A || o.ConnectedBody.Get() != j.BuiltConnected ||
                                      (o.ConnectedBody.Get() && FindBody(o.ConnectedBody.Get()) != j.B) ||
                                      PlacementKey(j) != j.BuiltKey);
        if (stale) DestroyConstraint(j);
        if (!j.Constraint) BuildJoint(j);
        if (!j.Constraint) continue;
        if (HingeJoint* h = j.Hinge) {
            auto* c = static_cast<btHingeConstraint*>(j.Constraint.get());
            if (h->UseLimits) {
                float lo = std::min(h->Limits.Min, h->Limits.Max) * Deg2Rad;
                float hi = std::max(h->Limits.Min, h->Limits.Max) * Deg2Rad;
                c->setLimit(lo, hi, 0.9f, 0.3f, math::Clamp01(h->Limits.Bounciness));
            } else {
                c->setLimit(1.0f, -1.0f);  // low > high: free
            }
            if (h->UseSpring) {
                // Error and speed are turned from degrees to radians to match the spring units:
                // with Spring 100, 90° off target and at rest, the torque is about 157 N·m. B gets
                // the opposite torque, so the pair gains no net spin.
                float err = math::DeltaAngle(h->Angle(), h->Spring.TargetPosition) * Deg2Rad;
                float torque = h->Spring.Spring * err - h->Spring.Damper * h->Velocity() * Deg2Rad;
                Vec3 axis = BodyRot(j.B) * j.AxisInB;
                j.A->Rb->applyTorque(ToBt(axis * torque));
                if (j.B) j.B->Rb->applyTorque(ToBt(-axis * torque));
                j.A->Rb->activate(true);
            }
        } else if (ConfigurableJoint* cj = j.Configurable) {
            auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j.Constraint.get());
            // Swing 1 is the middle Euler angle, which becomes ambiguous at 90°, so its limit
            // stays below that.
            float s1 = math::Clamp(cj->Swing1Limit, 0, 85) * Deg2Rad;
            float s2 = math::Clamp(cj->Swing2Limit, 0, 180) * Deg2Rad;
            c->setAngularLowerLimit(btVector3(cj->LowTwistLimit * Deg2Rad, -s1, -s2));
            c->setAngularUpperLimit(btVector3(cj->HighTwistLimit * Deg2Rad, s1, s2));
            // The target is a node-space rotation; the drive works in the joint frame's angles.
            Quat inFrame = glm::inverse(j.FrameLocal) * glm::normalize(cj->TargetRotation) * j.FrameLocal;
            Vec3 target = EulerXYZ(inFrame);
            bool drive = cj->DriveSpring > 0 || cj->DriveDamper > 0;
            for (int i = 0; i < 3; ++i) {
                c->enableSpring(3 + i, drive);
                if (!drive) continue;
                c->setStiffness(3 + i, cj->DriveSpring);
                c->setDamping(3 + i, cj->DriveDamper);
                c->setEquilibriumPoint(3 + i, target[i]);
            }
            if (drive) {
                j.A->Rb->activate(true);
                if (j.B) j.B->Rb->activate(true);
            }
        }
    }
}

void PhysicsWorld::Impl::CheckJointBreaks(float, std::vector<Joint*>& broken) {
    for (auto& jp : Joints) {
        JointState& j = *jp;
        if (!j.Constraint || j.Broken) continue;
        Joint& o = *j.Owner;
        Vec3 f = ToVec(j.Feedback.m_appliedForceBodyA);
        Vec3 t = ToVec(j.Feedback.m_appliedTorqueBodyA);
        // Bullet's torque includes the linear rows' lever about the centre of mass; keep the pure part.
        Vec3 anchor = o.AnchorWorldPosition();
        Vec3 com = ToVec(j.A->Rb->getCenterOfMassPosition());
        // A 100 N force along y at an anchor 0.5 m along x from the centre of mass accounts for 50
        // N·m about z, which is subtracted here.
        t -= glm::cross(anchor - com, f);
        o.SetFeedback(f, t);
        if (glm::length(f) > o.BreakForce || glm::length(t) > o.BreakTorque) {
            j.Broken = true;
            o.MarkBroken();
            // Clears j.A and the constraint but keeps the entry in Joints, since erasing it here
            // would upset the loop; the owner is handed back through broken.
            DestroyConstraint(j);
            broken.push_back(&o);
        }
    }
}

}  // namespace engine
