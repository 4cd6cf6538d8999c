#pragma once
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace content {

/// A car's proportions: the numbers that make one body differ from another. Car space: metres,
/// y = 0 at the ground, +Z forward, +X right. The skin is a ring swept along z; the parts (hood,
/// lid, doors, bumpers, glass, lamps) are rectangles cut from it.
struct CarProportions {
    std::string Name;  ///< mesh keys are "meshes/<Name>/..."
    // Along the car: the straight body runs from ZRear to ZFront, rounded caps close it to the ends.
    float ZRearEnd = -2.0f, ZRear = -1.85f, ZFront = 1.80f, ZFrontEnd = 2.0f;
    float AxleFront = 1.25f, AxleRear = -1.25f;
    float WheelRadius = 0.31f;  ///< the arches clear a tyre of this radius
    float ArchClearance = 0.09f;
    float Sill = 0.24f;         ///< underside height between the arches
    std::vector<engine::Vec2> Top;  ///< roof line keys (z, height), front to back order not required
    float BeltAtZero = 0.93f, BeltSlope = -0.04f;  ///< window line: BeltAtZero + BeltSlope * z
    float Half = 0.875f;        ///< half width of the body sides
    float RoofHalf = 0.68f;     ///< half width of the roof over the cabin
    float NoseTaper = 0.035f;   ///< the ends pull in by this much (plan view)

    // Part layout, z stations unless noted.
    float HoodRear = 0.93f, NoseLine = 1.62f, TailLine = -1.72f;
    /// A lid on the rear deck (saloon, coupé) or a tailgate over the rear face.
    bool DeckLid = false;
    float LidFront = -1.55f;      ///< how far forward the lid or tailgate reaches
    float LidRearW = -1.0f;       ///< w where it starts on the rear cap (-1 is the cap's centre)
    float LidLowJ = 35;           ///< ring index of its lower edge (35 the window line, 23 mid-panel)
    struct Span {
        float Z0, Z1;
    };
    std::vector<Span> Doors = {{0.02f, 0.84f}, {-0.84f, -0.02f}};  ///< front row first; one or two rows
    Span Screen{0.12f, 0.92f};
    bool RearGlassOnCap = true;   ///< in the tailgate's face, else in the roof band over RearGlass
    Span RearGlass{-1.62f, -1.62f};  ///< on the cap: Z1 is its upper edge's station; else z range
    float RearGlassCapW = -0.72f; ///< on the cap: w of its lower edge
};

/// The built cars' proportions: Hatchback, Saloon, Pickup, Coupe, Van, OffRoader.
const std::vector<CarProportions>& CarModels();
/// A car's proportions by name, or null.
const CarProportions* FindCarModel(const std::string& name);

/// One car's outer skin as a function of two parameters, and the parts cut from it.
///
/// `w` runs along the car: -1..0 is the rounded rear face (rings shrinking to its centre),
/// 0..1 the body from ZRear to ZFront, 1..2 the rounded nose. `j` runs around each ring,
/// 0..128: 0 is the bottom centre, 0..64 the right side up to the roof centre at 64, 64..128
/// the left side back down (values outside wrap).
class CarShape {
public:
    /// A part of the skin: a (w, j) rectangle, its material slots and how far it stands off the body.
    struct Part {
        std::string Key;       ///< "meshes/Hatchback/Hood"
        float W0, W1, J0, J1;  ///< parameter rectangle (J may run past 128 or below 0)
        enum class Kind { Panel, Glass, Lamp } Type = Kind::Panel;
        float Offset = 0.006f;  ///< m outward from the skin
    };

    explicit CarShape(CarProportions proportions);
    const CarProportions& Proportions() const { return _p; }

    engine::Vec3 Point(float w, float j) const;
    /// Outward unit normal of the skin.
    engine::Vec3 Normal(float w, float j) const;
    /// w of a station on the main body, z in ZRear..ZFront.
    float WAtZ(float z) const;

    const std::vector<Part>& Parts() const { return _parts; }
    /// The body shell: slot 0 paint, slot 1 black trim (underbody and wherever a part sits on top).
    engine::MeshPtr BuildBody() const;
    /// A part's mesh in car space. Panels: slot 0 paint outside, slot 1 trim inside.
    /// Glass and lamps: one slot (their materials are two-sided).
    engine::MeshPtr BuildPart(const Part& part) const;
    /// About 120 skin points for a convex hull collider.
    std::vector<engine::Vec3> HullPoints() const;

private:
    struct Section {
        float Bottom, Belt, Top, Half, RoofHalf;
    };
    struct Station {
        float Z;
        float Scale;
    };
    Station StationAt(float w) const;
    Section SectionAt(float z) const;
    float LengthAlongW(float w0, float w1, float j) const;
    float LengthAlongJ(float w, float j0, float j1) const;

    CarProportions _p;
    std::vector<Part> _parts;
};

}  // namespace content
