/*
 * Answers a surface query with the table entry for one fixed ground type, ignoring the position.
 */
#include "game/vehicle/ObjectGroundEntity.h"

#include "game/vehicle/GroundDetection.h"

namespace game {

GroundConfigPtr ObjectGroundEntity::GetGroundConfig(const engine::Vec3&) {
    return GroundDetection::GetGroundConfig(GroundType);
}

}  // namespace game
