#pragma once

namespace game {

/// What a price is paid in. Numbers are stored in saves: keep them.
enum class Currency : int { RP = 0, Dollars = 1, Ad = 2 };

}  // namespace game
