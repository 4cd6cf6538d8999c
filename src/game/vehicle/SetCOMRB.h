#pragma once
#include "engine/core/Math.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// Pins the rigid body's centre of mass to a designer point.
class SetCOMRB : public engine::SceneScript {
public:
    engine::Vec3 ComPos{0};  ///< local point, m

    void OnStart() override;
};

}  // namespace game
