// Each car's body proportions. Handling, mass and everything else a car is lives in its template
// (assets/templates/<Name>.json); the two meet only in the mesh keys "meshes/<Name>/...".
#include <algorithm>

#include "content/meshes/CarShape.h"

namespace content {
namespace {

CarProportions Hatchback() {
    CarProportions p;  // the defaults are the hatchback
    p.Name = "Hatchback";
    p.Top = {{-2.0f, 1.30f}, {-1.85f, 1.38f}, {-1.5f, 1.46f}, {-0.4f, 1.48f}, {0.05f, 1.44f},
             {0.5f, 1.22f},  {0.95f, 0.98f},  {1.3f, 0.93f},  {1.8f, 0.86f},  {2.0f, 0.80f}};
    return p;
}

// Three boxes: long bonnet, upright cabin, a boot lid on the rear deck.
CarProportions Saloon() {
    CarProportions p;
    p.Name = "Saloon";
    p.ZRearEnd = -2.35f, p.ZRear = -2.2f, p.ZFront = 2.15f, p.ZFrontEnd = 2.35f;
    p.AxleFront = 1.40f, p.AxleRear = -1.40f, p.WheelRadius = 0.32f;
    p.Half = 0.90f, p.RoofHalf = 0.70f;
    p.Top = {{-2.35f, 1.00f}, {-2.2f, 1.04f}, {-1.9f, 1.06f}, {-1.45f, 1.07f}, {-1.05f, 1.30f}, {-0.6f, 1.42f},
             {0.1f, 1.43f},   {0.6f, 1.25f},  {1.05f, 1.00f}, {1.5f, 0.94f},   {2.15f, 0.86f}, {2.35f, 0.80f}};
    p.BeltAtZero = 0.95f, p.BeltSlope = -0.03f;
    p.HoodRear = 1.07f, p.NoseLine = 1.95f, p.TailLine = -2.05f;
    p.DeckLid = true, p.LidRearW = -0.45f, p.LidFront = -1.40f;
    p.Doors = {{0.04f, 0.95f}, {-0.90f, 0.0f}};
    p.Screen = {0.2f, 1.02f};
    p.RearGlassOnCap = false, p.RearGlass = {-1.36f, -0.62f};
    return p;
}

// A working truck: high cab, covered bed, tailgate, tall tyres.
CarProportions Pickup() {
    CarProportions p;
    p.Name = "Pickup";
    p.ZRearEnd = -2.5f, p.ZRear = -2.4f, p.ZFront = 2.3f, p.ZFrontEnd = 2.5f;
    p.AxleFront = 1.55f, p.AxleRear = -1.55f, p.WheelRadius = 0.38f, p.Sill = 0.42f;
    p.Half = 0.95f, p.RoofHalf = 0.80f, p.NoseTaper = 0.02f;
    p.Top = {{-2.5f, 1.10f}, {-2.4f, 1.16f}, {-0.8f, 1.16f}, {-0.7f, 1.40f}, {-0.6f, 1.78f}, {-0.45f, 1.86f},
             {0.35f, 1.86f}, {0.85f, 1.50f}, {1.2f, 1.32f},  {1.7f, 1.26f},  {2.3f, 1.18f},  {2.5f, 1.10f}};
    p.BeltAtZero = 1.16f, p.BeltSlope = 0;
    p.HoodRear = 1.05f, p.NoseLine = 2.15f, p.TailLine = -2.30f;
    p.LidFront = -2.35f;
    p.Doors = {{-0.35f, 1.0f}};
    p.Screen = {0.40f, 0.98f};
    p.RearGlassOnCap = false, p.RearGlass = {-0.74f, -0.52f};
    return p;
}

// Low and wide: long bonnet, two doors, a fastback over a short deck.
CarProportions Coupe() {
    CarProportions p;
    p.Name = "Coupe";
    p.ZRearEnd = -2.2f, p.ZRear = -2.05f, p.ZFront = 2.0f, p.ZFrontEnd = 2.2f;
    p.AxleFront = 1.35f, p.AxleRear = -1.30f, p.WheelRadius = 0.32f, p.Sill = 0.20f;
    p.Half = 0.92f, p.RoofHalf = 0.62f;
    p.Top = {{-2.2f, 0.92f}, {-2.05f, 0.98f}, {-1.7f, 1.00f}, {-1.35f, 1.02f}, {-0.8f, 1.16f}, {-0.3f, 1.24f},
             {0.15f, 1.22f}, {0.6f, 1.02f},   {1.0f, 0.86f},  {1.6f, 0.78f},   {2.0f, 0.70f},  {2.2f, 0.64f}};
    p.BeltAtZero = 0.84f, p.BeltSlope = -0.02f;
    p.HoodRear = 0.64f, p.NoseLine = 1.85f, p.TailLine = -1.95f;
    p.DeckLid = true, p.LidRearW = -0.45f, p.LidFront = -1.30f;
    p.Doors = {{-0.50f, 0.88f}};
    p.Screen = {0.15f, 0.60f};
    p.RearGlassOnCap = false, p.RearGlass = {-1.26f, -0.40f};
    return p;
}

// A tall box on a short nose: sliding side doors and a rear door with its window.
CarProportions Van() {
    CarProportions p;
    p.Name = "Van";
    p.ZRearEnd = -2.45f, p.ZRear = -2.38f, p.ZFront = 2.2f, p.ZFrontEnd = 2.45f;
    p.AxleFront = 1.65f, p.AxleRear = -1.45f, p.WheelRadius = 0.33f, p.Sill = 0.32f;
    p.Half = 0.98f, p.RoofHalf = 0.90f, p.NoseTaper = 0.03f;
    p.Top = {{-2.45f, 1.88f}, {-2.38f, 1.95f}, {-1.0f, 1.97f}, {0.5f, 1.98f}, {0.8f, 1.97f}, {1.35f, 1.55f}, {1.75f, 1.20f}, {2.2f, 1.08f}, {2.45f, 1.00f}};
    p.BeltAtZero = 1.10f, p.BeltSlope = -0.02f;
    p.HoodRear = 1.80f, p.NoseLine = 2.10f, p.TailLine = -2.30f;
    p.LidFront = -2.30f;
    p.Doors = {{0.35f, 1.20f}, {-0.80f, 0.30f}};
    p.Screen = {0.85f, 1.74f};
    p.RearGlass = {-2.33f, -2.33f};
    return p;
}

// Boxy and high off the ground on big tyres.
CarProportions OffRoader() {
    CarProportions p;
    p.Name = "OffRoader";
    p.ZRearEnd = -2.25f, p.ZRear = -2.15f, p.ZFront = 2.0f, p.ZFrontEnd = 2.25f;
    p.AxleFront = 1.40f, p.AxleRear = -1.35f, p.WheelRadius = 0.40f, p.ArchClearance = 0.10f, p.Sill = 0.50f;
    p.Half = 0.95f, p.RoofHalf = 0.82f, p.NoseTaper = 0.02f;
    p.Top = {{-2.25f, 1.75f}, {-2.15f, 1.82f}, {-1.5f, 1.86f}, {0.3f, 1.86f}, {0.75f, 1.55f},
             {1.05f, 1.36f},  {1.6f, 1.30f},   {2.0f, 1.24f},  {2.25f, 1.15f}};
    p.BeltAtZero = 1.22f, p.BeltSlope = 0;
    p.HoodRear = 1.02f, p.NoseLine = 1.90f, p.TailLine = -2.05f;
    p.LidFront = -2.0f;
    p.Doors = {{0.05f, 0.86f}, {-0.82f, -0.02f}};
    p.Screen = {0.35f, 0.98f};
    p.RearGlass = {-2.05f, -2.05f};
    return p;
}

}  // namespace

const std::vector<CarProportions>& CarModels() {
    static const std::vector<CarProportions> models = {Hatchback(), Saloon(), Pickup(), Coupe(), Van(), OffRoader()};
    return models;
}

const CarProportions* FindCarModel(const std::string& name) {
    const auto& all = CarModels();
    auto it = std::find_if(all.begin(), all.end(), [&](const CarProportions& p) { return p.Name == name; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace content
