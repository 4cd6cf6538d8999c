/*
 * Blends a solved two-bone pose onto the scene nodes by scaling the solver's rotation deltas from
 * identity, then optionally turns the tip.
 */
#include "engine/anim/TwoBoneIKConstraint.h"

#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Log.h"

namespace engine {

void TwoBoneIKConstraint::Apply(float rigWeight) {
    float w = math::Clamp01(Weight * rigWeight);
    if (w <= 0.0f) return;
    if (!Root || !Mid || !Tip || !Target) {
        Log::WarningOnce("TwoBoneIKConstraint on '" + (Node() ? Node()->Name : std::string("?")) +
                         "': root, mid, tip or target is missing");
        return;
    }
    Vec3 hint = Hint ? Hint->Position() : Mid->Position();
    TwoBoneIKResult r = SolveTwoBoneIK(Root->Position(), Mid->Position(), Tip->Position(), Target->Position(), hint);
    Quat identity(1, 0, 0, 0);
    Quat rootDelta = math::Slerp(identity, r.RootDelta, w);
    Quat midDelta = math::Slerp(identity, r.MidDelta, w);
    // Read before the root is turned: Mid hangs below Root, so its world rotation changes with it,
    // and reading it afterwards would apply the root delta twice.
    Quat midRot = Mid->Rotation();
    Root->SetRotation(rootDelta * Root->Rotation());
    Mid->SetRotation(rootDelta * midDelta * midRot);
    float tw = math::Clamp01(TargetRotationWeight) * w;
    if (tw > 0.0f) Tip->SetRotation(math::Slerp(Tip->Rotation(), Target->Rotation(), tw));
}

}  // namespace engine
