#pragma once
#include "game/vehicle/BaseAIControl.h"

namespace game {

/// AI drivers that hold their own position in a race; the player's input never takes over their car.
class PositioningAIControl : public BaseAIControl {};

}  // namespace game
