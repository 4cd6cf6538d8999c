/*
 * Holds the driver's limbs on the car by moving the skin's IK goals onto anchor nodes each frame.
 * GetRig must run first: it takes the animator and the goals from the skin and sets _gotRig,
 * without which OnFrame does nothing. OnFrame then passes each goal and its anchor to Follow.
 */
#include "game/driver/DriverIK.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIKConstraint.h"

namespace game {

void DriverIK::GetRig(engine::SceneNode* skin) {
    if (!skin) return;
    _animator.Reset(skin->GetComponentInChildren<engine::Animator>(true));
    engine::Rig* rig = skin->GetComponentInChildren<engine::Rig>(true);
    _isMixamoRig = false;
    if (engine::SceneNode* first = skin->GetChild(0)) {
        // Looks only at the direct children of the skin's first child; one matching name is enough
        // to make OnFrame apply the Mixamo offsets to the targets.
        for (engine::SceneNode* c : first->Children())
            if (c->Name.find("mixamorig") != std::string::npos) _isMixamoRig = true;
    }
    if (rig) {
        for (engine::SceneNode* chain : rig->Node()->Children()) {
            auto* ik = chain->GetComponent<engine::TwoBoneIKConstraint>();
            if (!ik) continue;
            if (chain->Name == "Left Hand") {
                LeftHandTarget = ik->Target;
                LeftHandHint = ik->Hint;
            } else if (chain->Name == "Right Hand") {
                RightHandTarget = ik->Target;
                RightHandHint = ik->Hint;
            } else if (chain->Name == "Left Leg") {
                LeftLegTarget = ik->Target;
                LeftLegHint = ik->Hint;
            }
        }
    }
    // Set even when the skin has no rig, since Follow skips goals that are empty. If the script is
    // inactive now, OnEnabled sets the animator flag later.
    _gotRig = true;
    if (_animator && IsActiveAndEnabled()) _animator->SetBool("IsDriving", true);
}

void DriverIK::OnEnabled() {
    if (_animator) _animator->SetBool("IsDriving", true);
}

void DriverIK::Follow(engine::SceneNode* goal, engine::SceneNode* anchor, const engine::Vec3* offset) {
    if (!goal || !anchor) return;
    engine::Quat rot = anchor->Rotation();
    // Multiplied on the right, so the offset turns about the anchor's own axes; the position is
    // not shifted.
    if (offset) rot = rot * engine::math::Euler(*offset);
    goal->SetPositionAndRotation(anchor->Position(), rot);
}

void DriverIK::OnFrame() {
    if (!_gotRig) return;
    Follow(LeftHandHint.Get(), LeftHandHintOnWheel.Get(), nullptr);
    Follow(LeftHandTarget.Get(), LeftHandTargetOnWheel.Get(), _isMixamoRig ? &MixamoLeftHandTargetOffset : nullptr);
    Follow(RightHandHint.Get(), RightHandHintOnWheel.Get(), nullptr);
    Follow(RightHandTarget.Get(), RightHandTargetOnWheel.Get(), _isMixamoRig ? &MixamoRightHandTargetOffset : nullptr);
    Follow(LeftLegHint.Get(), LeftLegHintVehicle.Get(), nullptr);
    Follow(LeftLegTarget.Get(), LeftLegTargetVehicle.Get(), _isMixamoRig ? &MixamoLeftLegTargetOffset : nullptr);
}

}  // namespace game
