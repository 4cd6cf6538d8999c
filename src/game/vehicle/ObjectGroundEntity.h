#pragma once
#include "game/vehicle/IGroundEntity.h"

namespace game {

/// A surface made of one material wherever it is hit.
class ObjectGroundEntity : public IGroundEntity {
public:
    game::GroundType GroundType = game::GroundType::Default;  ///< what the whole object is made of

    GroundConfigPtr GetGroundConfig(const engine::Vec3& position) override;
};

}  // namespace game
