/*
 * Collects rigs once at start if none were listed, then rechecks each one's state at every
 * evaluation, so rigs can be toggled while running.
 */
#include "engine/anim/RigBuilder.h"

#include "engine/scene/SceneNode.h"

namespace engine {

void RigBuilder::OnStart() {
    if (!Rigs.empty() || !Node()) return;
    for (Rig* r : Node()->GetComponentsInChildren<Rig>(true)) Rigs.emplace_back(r);
}

void RigBuilder::Evaluate() {
    for (const auto& r : Rigs)
        if (Rig* rig = r.Get(); rig && rig->Enabled() && rig->Node() && rig->Node()->ActiveInHierarchy())
            rig->Evaluate();
}

}  // namespace engine
