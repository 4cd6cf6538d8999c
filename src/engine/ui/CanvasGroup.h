#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Fade group: its alpha multiplies through every widget below it; it can also stop hits
/// and make the selectables below it non-interactable. Nested groups combine.
class CanvasGroup final : public Component {
public:
    float Alpha = 1;              ///< 0..1
    bool BlocksRaycasts = true;   ///< false lets pointer hits pass through everything below
    bool Interactable = true;     ///< false makes buttons, sliders and fields below ignore input
    bool IgnoreParentGroups = false;  ///< true starts a fresh combination here

    /// The combined effect of groups on a widget.
    struct State {
        float Alpha = 1;
        bool BlocksRaycasts = true;
        bool Interactable = true;
    };
    /// This group applied on top of the state its parents give.
    State Combine(const State& parent) const;
    /// The combined state at a node, from its own and its ancestors' enabled groups.
    static State StateAt(const SceneNode* node);

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace engine
