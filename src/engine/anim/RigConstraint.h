#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Base of the constraints a Rig evaluates. Constraints get no frame calls of their own: the
/// RigBuilder applies them after animation, in hierarchy order, so a disabled builder applies none.
class RigConstraint : public Component {
public:
    /// This constraint's own blend, 0..1.
    float Weight = 1.0f;

    /// Applies the constraint blended by Weight × rigWeight (0..1).
    virtual void Apply(float rigWeight) = 0;

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace engine
