#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// Shows touch controls only where touch is in use and the key hints everywhere else; flips by
/// itself when the first finger lands.
class TouchSwitch : public engine::SceneScript {
public:
    std::vector<engine::Ref<engine::SceneNode>> TouchNodes;  ///< shown with touch
    std::vector<engine::Ref<engine::SceneNode>> KeyNodes;    ///< shown without

    void OnStart() override;
    void OnFrame() override;

private:
    void Apply(bool touch);
    bool _applied = false;
    bool _touch = false;
};

}  // namespace game
