#pragma once
#include "game/garage/Currency.h"

namespace game {

/// Pays a catalogue price in RP or Dollars when the balance covers it (stored, and shown on the
/// scene's balance labels). False, with nothing changed, when it does not or for Ad prices.
bool TryPay(Currency currency, int price);

}  // namespace game
