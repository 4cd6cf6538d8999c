#pragma once
#include "engine/anim/RagdollAnimator.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// The eleven bones of a humanoid character that get a body. Each bone's segment runs from its
/// node toward its child bone along one local axis; the head and the lower limbs take their
/// segment axis from their parent bone.
struct HumanoidBones {
    Ref<SceneNode> Pelvis, Spine, Head;
    Ref<SceneNode> LeftUpperArm, LeftLowerArm, RightUpperArm, RightLowerArm;
    Ref<SceneNode> LeftUpperLeg, LeftLowerLeg, RightUpperLeg, RightLowerLeg;
};

/// Sizes and strengths of a built humanoid ragdoll.
struct RagdollHumanoidSettings {
    float TotalMass = 40.0f;        ///< kg, spread over the bodies by fixed shares
    float LimbRadius = 0.055f;      ///< m, arms (legs are 1.4 × this)
    float TorsoRadius = 0.12f;      ///< m
    float HeadRadius = 0.11f;       ///< m
    float LowerArmLength = 0.30f;   ///< m, forearm and hand
    float LowerLegLength = 0.48f;   ///< m, shin and foot
    float LimbBreakForce = 20000.0f;   ///< N, arm and leg joints
    float TorsoBreakForce = 40000.0f;  ///< N, spine and neck
    int Layer = 0;                  ///< layer of the physical nodes (0..31)
};

/// Builds the physical skeleton of a humanoid character: a "Physical Skeleton" node below
/// characterRoot holding the pelvis body "Hips" with the other ten bodies nested below it, each on
/// a ConfigurableJoint with cone and twist limits, plus the RagdollAnimator on characterRoot in
/// animated mode. Returns null when a bone is missing.
class RagdollHumanoid {
public:
    static RagdollAnimator* Build(SceneNode* characterRoot, const HumanoidBones& bones,
                                  const RagdollHumanoidSettings& settings = {});
};

}  // namespace engine
