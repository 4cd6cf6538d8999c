#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/scene/SceneNode.h"

namespace engine {

CanvasGroup::State CanvasGroup::Combine(const State& parent) const {
    State s = IgnoreParentGroups ? State{} : parent;
    s.Alpha *= math::Clamp01(Alpha);
    s.BlocksRaycasts = s.BlocksRaycasts && BlocksRaycasts;
    s.Interactable = s.Interactable && Interactable;
    return s;
}

CanvasGroup::State CanvasGroup::StateAt(const SceneNode* node) {
    // Collect the groups up to the first one that ignores its parents, then apply them top-down.
    std::vector<const CanvasGroup*> groups;
    for (const SceneNode* n = node; n; n = n->Parent()) {
        bool stop = false;
        for (auto* g : n->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            groups.push_back(g);
            if (g->IgnoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    State s;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) s = (*it)->Combine(s);
    return s;
}

}  // namespace engine
