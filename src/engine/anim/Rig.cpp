/*
 * Gathers the enabled constraints below a node and applies them with one clamped weight; a weight
 * of zero skips the search altogether.
 */
#include "engine/anim/Rig.h"

#include "engine/scene/SceneNode.h"

namespace engine {

std::vector<RigConstraint*> Rig::Constraints() const {
    std::vector<RigConstraint*> out;
    if (!Node()) return out;
    for (RigConstraint* c : Node()->GetComponentsInChildren<RigConstraint>())
        if (c->Enabled()) out.push_back(c);
    return out;
}

void Rig::Evaluate() {
    float w = math::Clamp01(Weight);
    if (w <= 0.0f) return;
    for (RigConstraint* c : Constraints()) c->Apply(w);
}

}  // namespace engine
