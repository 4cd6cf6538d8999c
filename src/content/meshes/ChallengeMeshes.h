#pragma once

namespace content {

/// Registers the Challenges map's meshes under "meshes/Challenges/...": its ground, the launch
/// ramps, a unit block (scaled per use), the hoop ring, the ski-jump slope and the keeper's limbs.
void RegisterChallengeMeshes();

}  // namespace content
