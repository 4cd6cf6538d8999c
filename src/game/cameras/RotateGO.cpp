/*
 * Turns its node by Speed times the frame time: 10 over a 0.02 s frame gives 0.2 degrees.
 */
#include "game/cameras/RotateGO.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"

namespace game {

void RotateGO::OnFrame() { Node()->Rotate(-engine::math::Up, Speed * engine::Time::DeltaTime(), engine::Space::Self); }

}  // namespace game
