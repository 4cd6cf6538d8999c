#pragma once
#include <string>
#include <vector>

namespace content {

/// The free-ride maps' own meshes, registered under "meshes/Maps/...":
///   Field (600 m square ground, y = 0), Plaza (160 m asphalt square 2 cm up), Strip (40 × 200 m
///   dirt or sand strip 2 cm up), QuarterPipe (5 m radius, 12 m wide, rising along +Z),
///   BigAir (28 m long, 9 m high), Ramp1m / Ramp2m / Ramp3m (6, 9, 12 m long; faces curving up from
///   flat to 1.5 × height / length at the lip), Ring (6 m across, about Z, centred), Coin (RP pickup, about Z),
///   Pad (trampoline bed 8 × 8 m, flush with the ground),
///   Pillar (1 × 1 × 1 box standing on y = 0).
void RegisterMapMeshes();

/// Every mesh key RegisterMapMeshes adds.
std::vector<std::string> MapMeshKeys();

}  // namespace content
