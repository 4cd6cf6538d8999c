#pragma once
#include "engine/mesh/Mesh.h"

namespace engine {

/// A coarse copy for drawing far away: vertices welded on a grid of `cell` metres (each cell's
/// vertices become their mean, normals averaged), triangles that collapse dropped, sub-meshes
/// kept. Every vertex moves less than a cell's diagonal.
MeshPtr SimplifyOnGrid(const Mesh& mesh, float cell);

}  // namespace engine
