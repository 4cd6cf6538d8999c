#pragma once
#include <vector>

#include "engine/anim/Rig.h"
#include "engine/core/Object.h"

namespace engine {

/// Applies its rigs after animation each frame (OnAfterFrame), in list order.
/// Disable the component to stop all IK on the character.
class RigBuilder : public Component {
public:
    /// When left empty, filled on start with the Rig components at and below this node.
    std::vector<Ref<Rig>> Rigs;

    /// Applies every live, enabled rig once (what OnAfterFrame does).
    void Evaluate();

    void OnStart() override;
    void OnAfterFrame() override { Evaluate(); }
};

}  // namespace engine
