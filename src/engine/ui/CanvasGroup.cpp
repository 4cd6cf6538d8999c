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
    // Asked per selectable per frame: the first few groups live on the stack.
    constexpr size_t Inline = 8;
    const CanvasGroup* inlineGroups[Inline];
    std::vector<const CanvasGroup*> more;
    size_t count = 0;
    for (const SceneNode* n = node; n; n = n->Parent()) {
        bool stop = false;
        for (const auto& c : n->Components()) {
            if (!c->IsAlive()) continue;
            const auto* g = c->As<CanvasGroup>();
            if (!g || !g->Enabled()) continue;
            if (count < Inline) inlineGroups[count] = g;
            else more.push_back(g);
            ++count;
            if (g->IgnoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    State s;
    for (size_t i = count; i-- > 0;) s = (i < Inline ? inlineGroups[i] : more[i - Inline])->Combine(s);
    return s;
}

}  // namespace engine
