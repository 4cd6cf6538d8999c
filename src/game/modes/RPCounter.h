#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Text;
}

namespace game {

/// One map's pickup count: how many pickups the map holds and the label that shows "n/max".
struct RPCounterInfo {
    std::string SceneName;
    int MaxAmount = 0;
    engine::Ref<engine::Text> Text;
};

/// Shows how many RP pickups of each map have been collected.
class RPCounter : public engine::SceneScript {
public:
    std::vector<RPCounterInfo> UI;

    /// The "n/max" text of an entry.
    static std::string CountText(const RPCounterInfo& info);
    /// The entry for a scene, or null.
    const RPCounterInfo* Find(const std::string& sceneName) const;
    /// Sets every label from the stored list (a pickup calls it when collected).
    void Refresh();

    void OnStart() override { Refresh(); }
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
