#pragma once
#include "engine/mesh/Mesh.h"

namespace content {

/// Wheels, ground and the stunt-park props. Each is centred on its node's origin unless noted.
class PropMeshes {
public:
    /// Tyre of radius 0.31 m and width 0.20 m about the X axis (the axle).
    static engine::MeshPtr Tyre();
    /// Rim: a dished disc with five spokes inside the tyre (slot 0 chrome, slot 1 dark trim).
    static engine::MeshPtr Rim();
    /// Hub and brake disc behind the rim.
    static engine::MeshPtr Hub();
    /// Ground patch from x0..x1 and z0..z1 at y = 0, cells of about 2.9 m, UVs in metres.
    static engine::MeshPtr GroundPatch(float x0, float x1, float z0, float z1, int nx, int nz);
    /// Both ground areas in one mesh (slot 0 asphalt, slot 1 sand).
    static engine::MeshPtr Ground();
    /// A wedge ramp rising along +Z from 0 at z = 0 to `height` at z = `length`; x centred.
    static engine::MeshPtr Wedge(float length, float width, float height);
    /// A thin curved kicker: a 0.08 m plate bending up along +Z.
    static engine::MeshPtr Kicker(float length, float width, float height);
    /// Axis-aligned block centred on the origin (the crash-test wall, boxes).
    static engine::MeshPtr Block(const engine::Vec3& size, float cell);
    /// Upright barrel, radius 0.3 m, height 0.9 m, base at y = 0.
    static engine::MeshPtr Barrel();
};

/// Asphalt area x in -100..30, sand x in 30..100 (z in -100..100).
constexpr float GroundHalf = 100, SandFromX = 30;

}  // namespace content
