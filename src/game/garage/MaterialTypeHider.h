#pragma once
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// Shows the finish switcher only in the paint and rim-colour windows.
class MaterialTypeHider : public engine::SceneScript {
public:
    engine::Ref<engine::SceneNode> _materialSwitcher;
    void OnStart() override;

private:
    engine::ScopedConnection _custom;
};

}  // namespace game
