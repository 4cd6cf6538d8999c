#pragma once
#include "engine/anim/RigConstraint.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// Drives a root-mid-tip chain (Mid a descendant of Root, Tip of Mid) so the tip reaches Target,
/// bending toward Hint. Without a hint the chain keeps its current bend side.
class TwoBoneIKConstraint : public RigConstraint {
public:
    Ref<SceneNode> Root;
    Ref<SceneNode> Mid;
    Ref<SceneNode> Tip;
    Ref<SceneNode> Target;
    Ref<SceneNode> Hint;  ///< optional
    /// How far the tip also takes the target's rotation, 0..1 (0 keeps the tip's own rotation).
    float TargetRotationWeight = 0.0f;

    void Apply(float rigWeight) override;
};

}  // namespace engine
