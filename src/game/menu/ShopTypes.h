#pragma once

namespace game {
/// Scene-data types of the shop, the ad layer, settings, consent and links.
void RegisterShopTypes();
}  // namespace game
