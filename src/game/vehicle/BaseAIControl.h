#pragma once
#include "engine/scene/SceneScript.h"
#include "game/vehicle/ICarControl.h"

namespace game {

/// Base of the AI drivers: a script on the car that fills in the driver values.
class BaseAIControl : public engine::SceneScript, public ICarControl {};

}  // namespace game
