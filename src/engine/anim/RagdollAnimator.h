#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"

namespace engine {

class RigidBody;
class ConfigurableJoint;

/// One body of a ragdoll: the animated bone it copies and the physical node that simulates it.
struct RagdollBone {
    Ref<SceneNode> Animated;             ///< bone of the animated character
    Ref<SceneNode> Physical;             ///< node with the RigidBody (and the joint to its parent body)
    Ref<RigidBody> Body;
    Ref<ConfigurableJoint> Joint;        ///< empty for the root body
    int Parent = -1;                     ///< index of the parent bone, -1 for the root
    Quat BindRelative{1, 0, 0, 0};       ///< rotation relative to the parent body when the joint was made
};

/// Blends an animated character into a physical ragdoll. Animated mode: every body is kinematic
/// and follows its bone each physics step. Free fall: the bodies are dynamic, the visible bones
/// blend over to the bodies' poses, and the joints' drives pull the bodies toward the animated pose
/// with a strength set by PoseReturnForce. Each bone's animated node must be a direct
/// child of its parent bone's animated node (its local rotation is the joint's target).
class RagdollAnimator : public SceneScript {
public:
    /// Bones in limb order; limb 0 is the root (pelvis) body.
    std::vector<RagdollBone> Bones;
    /// The node holding the physical skeleton (the parent of SkeletonRoot).
    Ref<SceneNode> SkeletonBase;
    /// The root body's node (the physical pelvis).
    Ref<SceneNode> SkeletonRoot;
    /// Angular acceleration per radian of pose error at PoseReturnForce 1, 1/s² (kept below
    /// about 1 / step² so the explicit drive stays stable).
    float DriveStiffness = 150.0f;
    /// Damping of the drive on the joint's relative spin at PoseReturnForce 1, 1/s.
    float DriveDamping = 14.0f;

    /// 0 = limp, 1 = follows the animation fully.
    float PoseReturnForce() const { return _poseReturn; }
    void SetPoseReturnForce(float force) { _poseReturn = math::Clamp01(force); }

    bool IsFreeFalling() const { return _freeFall; }
    /// The physical pelvis (the root body's node).
    SceneNode* Pelvis() const { return SkeletonRoot.Get(); }
    /// Limb bodies in bone order (missing ones skipped).
    std::vector<RigidBody*> Limbs() const;
    /// The body of limb i, or null.
    RigidBody* Limb(int i) const;

    /// Every body dynamic (kinematic off).
    void MakeAllLimbsDynamic();
    /// Every body kinematic and following the animation again.
    void MakeAllLimbsKinematic();
    /// Leaves animated mode: bodies go dynamic and the visible bones blend to them over blendTime s.
    void SwitchToFreeFall(float blendTime);
    /// Back to animated mode (kinematic bodies following the bones).
    void SwitchToAnimated();
    /// Spreads an impulse (N·s, world) evenly over duration seconds of physics steps on limb i.
    /// A duration of 0 applies it at once. Unknown limbs are ignored.
    void AddImpulse(int limb, const Vec3& impulse, float duration);
    /// Impulses still being applied.
    size_t PendingImpulses() const { return _impulses.size(); }

    void OnEnabled() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override;

private:
    struct TimedImpulse {
        int Limb;
        Vec3 Force;      // N
        float Remaining; // s
    };
    void FollowAnimation();
    void DriveTowardAnimation();
    void CaptureAnimatedPose();

    float _poseReturn = 1.0f;
    bool _freeFall = false;
    float _blendTime = 0;
    float _blendElapsed = 0;
    std::vector<TimedImpulse> _impulses;
    std::vector<Quat> _targetLocal;   // animated local rotations the drives pull toward
    std::vector<Quat> _writtenLocal;  // what the blend wrote last, to tell animator writes apart
    bool _poseCaptured = false;
};

}  // namespace engine
