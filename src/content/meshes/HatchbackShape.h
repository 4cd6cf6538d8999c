#pragma once
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace content {

/// The hatchback's outer skin as a function of two parameters, and the parts cut from it.
/// Car space: metres, y = 0 at the ground, +Z forward, +X right; 4.0 m long, 1.75 m wide.
///
/// `w` runs along the car: -1..0 is the rounded rear face (rings shrinking to its centre),
/// 0..1 the body from z = -1.85 to z = 1.80, 1..2 the rounded nose. `j` runs around each ring,
/// 0..120: 0 is the bottom centre, 0..60 the right side up to the roof centre at 60, 60..120
/// the left side back down (values outside wrap).
class HatchbackShape {
public:
    /// A part of the skin: a (w, j) rectangle, its material slots and how far it stands off the body.
    struct Part {
        std::string Key;       ///< "meshes/Hatchback/Hood"
        float W0, W1, J0, J1;  ///< parameter rectangle (J may run past 128 or below 0)
        enum class Kind { Panel, Glass, Lamp } Type = Kind::Panel;
        float Offset = 0.006f;  ///< m outward from the skin
    };

    static engine::Vec3 Point(float w, float j);
    /// Outward unit normal of the skin.
    static engine::Vec3 Normal(float w, float j);
    /// w of a station on the main body, z in -1.85..1.80.
    static float WAtZ(float z);

    static const std::vector<Part>& Parts();
    /// The body shell: slot 0 paint, slot 1 black trim (underbody and wherever a part sits on top).
    static engine::MeshPtr BuildBody();
    /// A part's mesh in car space. Panels: slot 0 paint outside, slot 1 trim inside.
    /// Glass and lamps: one slot (their materials are two-sided).
    static engine::MeshPtr BuildPart(const Part& part);
    /// About 100 skin points for a convex hull collider.
    static std::vector<engine::Vec3> HullPoints();
};

}  // namespace content
