#pragma once
#include <string>
#include <vector>

namespace content {

/// Registers the procedural meshes under "meshes/..." and the surface textures under
/// "textures/..." with the engine's procedural asset registries (call after
/// engine::RegisterEngineTypes, before loading scenes; calling it again is harmless):
///   meshes/<Car>/Body and its parts for every car of CarModels() (CarShape::Parts), meshes/Wheel/Tyre|Rim|Hub,
///   meshes/Ground (slot 0 asphalt, 1 sand), meshes/Ground/Asphalt, meshes/Ground/Sand,
///   meshes/Props/Ramp1m|Ramp2m|Ramp3m, Slope15, Kicker, CrashWall, Box, Barrel;
///   textures/Asphalt, Sand, Concrete, Stripes.
void RegisterMeshes();

/// Every mesh key RegisterMeshes adds.
std::vector<std::string> MeshKeys();

}  // namespace content
