/*
 * Scales each frame's turn by the frame time, so frame rate doesn't matter.
 */
#include "game/cameras/CameraRotator.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"

namespace game {

void CameraRotator::OnFrame() { Node()->Rotate(engine::math::Up, Speed * engine::Time::DeltaTime(), engine::Space::Self); }

}  // namespace game
