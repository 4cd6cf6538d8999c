#pragma once
#include <vector>

#include "engine/anim/RigConstraint.h"

namespace engine {

/// A group of constraints: every RigConstraint on this node and below, blended by Weight.
class Rig : public Component {
public:
    /// Blend of the whole rig, 0..1.
    float Weight = 1.0f;

    /// Enabled constraints of active nodes at and below this node, in hierarchy order.
    std::vector<RigConstraint*> Constraints() const;
    /// Applies each constraint in order.
    void Evaluate();

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace engine
