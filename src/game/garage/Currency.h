#pragma once
#include "game/economy/Economics.h"

namespace game {

/// What a catalogue price is paid in (the economy's currencies, and Ad for watched ads).
using Currency = Economics::Currency;

}  // namespace game
