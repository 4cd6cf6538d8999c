/*
 * Writes each map's collected count into its label, read afresh from the stored loot list at every
 * refresh.
 */
#include "game/modes/RPCounter.h"

#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyLootSaver.h"

namespace game {

// Three stored loots with MaxAmount 20 give "3/20"; a scene missing from the list gives "0/20".
std::string RPCounter::CountText(const RPCounterInfo& info) {
    for (const auto& [scene, loots] : MoneyLootSaver::LoadLootsSorted())
        if (scene == info.SceneName) return engine::Format("{0}/{1}", loots.size(), info.MaxAmount);
    return engine::Format("0/{0}", info.MaxAmount);
}

const RPCounterInfo* RPCounter::Find(const std::string& sceneName) const {
    for (const auto& e : UI)
        if (e.SceneName == sceneName) return &e;
    return nullptr;
}

void RPCounter::Refresh() {
    for (auto& e : UI)
        if (e.Text) e.Text->Content = CountText(e);
}

}  // namespace game
