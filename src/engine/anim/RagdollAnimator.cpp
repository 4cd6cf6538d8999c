/*
 * Moves a character between animation and physics. In animated mode the bodies copy the bones on
 * each physics step. In free fall the flow reverses: after each frame the bones blend toward the
 * bodies, while torques on each physics step pull the bodies toward the last local rotations the
 * animator wrote. Bones must list parents before children, since world poses are written in list
 * order.
 */
#include "engine/anim/RagdollAnimator.h"

#include "engine/core/Time.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
// Rotation vector (axis × angle in radians) of q, taking the short way round.
Vec3 RotationVector(Quat q) {
    // q and -q are the same rotation; the one with w >= 0 turns at most 180 degrees. A 270 degree
    // turn becomes 90 degrees about the opposite axis.
    if (q.w < 0) q = -q;
    float s = glm::length(Vec3(q.x, q.y, q.z));
    if (s < 1e-6f) return Vec3(0);
    float angle = 2.0f * std::atan2(s, q.w);
    return Vec3(q.x, q.y, q.z) / s * angle;
}
// The absolute value makes q and -q equal. The tolerance amounts to about 0.16 degrees, so smaller
// changes count as none.
bool SameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }
}  // namespace

// Missing bodies are skipped, so positions in this list can differ from the indices Limb takes.
std::vector<RigidBody*> RagdollAnimator::Limbs() const {
    std::vector<RigidBody*> out;
    for (auto& b : Bones)
        if (b.Body) out.push_back(b.Body.Get());
    return out;
}

RigidBody* RagdollAnimator::Limb(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= Bones.size()) return nullptr;
    return Bones[static_cast<size_t>(i)].Body.Get();
}

void RagdollAnimator::MakeAllLimbsDynamic() {
    for (auto& b : Bones)
        if (b.Body) b.Body->SetIsKinematic(false);
}

void RagdollAnimator::MakeAllLimbsKinematic() {
    for (auto& b : Bones)
        if (b.Body) b.Body->SetIsKinematic(true);
}

void RagdollAnimator::SwitchToFreeFall(float blendTime) {
    MakeAllLimbsDynamic();
    _freeFall = true;
    _blendTime = blendTime > 0 ? blendTime : 0;
    _blendElapsed = 0;
    // The pose at the switch is the first drive target, until the animator writes a new one.
    CaptureAnimatedPose();
}

void RagdollAnimator::SwitchToAnimated() {
    _freeFall = false;
    // Pushes left over from the fall must not carry on into animated mode.
    _impulses.clear();
    MakeAllLimbsKinematic();
    FollowAnimation();
}

void RagdollAnimator::AddImpulse(int limb, const Vec3& impulse, float duration) {
    RigidBody* body = Limb(limb);
    if (!body) return;
    if (duration <= 0) {
        body->AddForce(impulse, ForceMode::Impulse);
        return;
    }
    // An impulse of 10 N·s over 0.5 s is stored as 20 N. The limb index is kept, and the body is
    // looked up again on each step.
    _impulses.push_back({limb, impulse / duration, duration});
}

void RagdollAnimator::OnEnabled() {
    // A ragdoll switched on in animated mode snaps to the character before its first step.
    if (!_freeFall) FollowAnimation();
}

// Both arrays start equal, so the first blend does not mistake the captured pose for a new
// animator write. Bones without an animated node keep the identity.
void RagdollAnimator::CaptureAnimatedPose() {
    _targetLocal.assign(Bones.size(), Quat(1, 0, 0, 0));
    _writtenLocal.assign(Bones.size(), Quat(1, 0, 0, 0));
    for (size_t i = 0; i < Bones.size(); ++i)
        if (Bones[i].Animated) _targetLocal[i] = _writtenLocal[i] = Bones[i].Animated->LocalRotation();
    _poseCaptured = true;
}

void RagdollAnimator::FollowAnimation() {
    // Parents come first in the list, so a child set later is not moved again by its parent.
    for (auto& b : Bones) {
        if (!b.Animated || !b.Physical) continue;
        b.Physical->SetPositionAndRotation(b.Animated->Position(), b.Animated->Rotation());
    }
}

void RagdollAnimator::DriveTowardAnimation() {
    if (_poseReturn <= 0 || !_poseCaptured) return;
    const float k = DriveStiffness * _poseReturn;
    const float d = DriveDamping * _poseReturn;
    for (size_t i = 0; i < Bones.size(); ++i) {
        RagdollBone& b = Bones[i];
        // The root has no parent to be posed against, so it is not driven.
        if (b.Parent < 0 || !b.Body || !b.Physical) continue;
        if (b.Joint && b.Joint->IsBroken()) continue;
        RagdollBone& p = Bones[static_cast<size_t>(b.Parent)];
        if (!p.Body || !p.Physical) continue;
        // The target is relative to the parent body, so the limbs hold their pose however the
        // pelvis tumbles.
        Quat wanted = p.Physical->Rotation() * _targetLocal[i];
        Vec3 error = RotationVector(wanted * glm::inverse(b.Physical->Rotation()));
        Vec3 relativeSpin = b.Body->AngularVelocity() - p.Body->AngularVelocity();
        // A spring and damper: at full return force and default gains, an error of 0.1 rad gives
        // 15 rad/s², and a relative spin of 0.5 rad/s about the same axis takes off 7, leaving 8.
        Vec3 acc = error * k - relativeSpin * d;
        // Scaled by the child's inertia and applied as an equal and opposite pair, so the drive
        // never spins the ragdoll as a whole.
        Vec3 inertia = b.Body->InertiaTensor();
        // The mean of the three moments is a plain number, so the torque keeps the direction of
        // acc.
        float i0 = (inertia.x + inertia.y + inertia.z) / 3.0f;
        Vec3 torque = acc * i0;
        b.Body->AddTorque(torque);
        p.Body->AddTorque(-torque);
    }
}

void RagdollAnimator::OnPhysicsStep() {
    if (!_freeFall) {
        FollowAnimation();
    } else {
        DriveTowardAnimation();
    }
    const float dt = Time::FixedDeltaTime();
    for (auto& imp : _impulses) {
        if (RigidBody* body = Limb(imp.Limb)) body->AddForce(imp.Force, ForceMode::Force);
        imp.Remaining -= dt;
    }
    // The small margin keeps rounding left by the repeated subtraction from adding one more step
    // of force.
    std::erase_if(_impulses, [](const TimedImpulse& i) { return i.Remaining <= 1e-5f; });
}

void RagdollAnimator::OnAfterFrame() {
    if (!_freeFall) return;
    // The saved rotations are indexed by bone, so a changed bone count needs a fresh capture.
    if (_targetLocal.size() != Bones.size()) CaptureAnimatedPose();
    _blendElapsed += Time::DeltaTime();
    // After 0.25 s of a 0.5 s blend the weight is 0.5; with no blend time the bones match the
    // bodies at once.
    float w = _blendTime > 0 ? math::Clamp01(_blendElapsed / _blendTime) : 1.0f;
    for (size_t i = 0; i < Bones.size(); ++i) {
        RagdollBone& b = Bones[i];
        if (!b.Animated || !b.Physical) continue;
        // A local rotation that differs from what was written last frame came from the animator.
        Quat local = b.Animated->LocalRotation();
        // Without this test the blend's own output would become the target, and the drive would
        // chase the ragdoll's current pose instead of the animation.
        if (!SameRotation(local, _writtenLocal[i])) _targetLocal[i] = local;
        Vec3 pos = glm::mix(b.Animated->Position(), b.Physical->Position(), w);
        Quat rot = math::Slerp(b.Animated->Rotation(), b.Physical->Rotation(), w);
        b.Animated->SetPositionAndRotation(pos, rot);
        // Read back as a local rotation, because that is what next frame's comparison uses.
        _writtenLocal[i] = b.Animated->LocalRotation();
    }
}

}  // namespace engine
