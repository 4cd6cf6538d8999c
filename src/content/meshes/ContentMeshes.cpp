/*
 * Ties each procedural mesh key to a function that builds the mesh and hands the pairs to the
 * engine's mesh registry. A single list feeds both the registration and the key query, so the two
 * cannot drift apart. Fixed props come from a literal table, while cars are expanded from their
 * models into a body and its parts. Registering also sets up the surface textures, the menu
 * pictures and the car looks.
 */
#include "content/meshes/ContentMeshes.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "content/meshes/CarLooks.h"
#include "content/meshes/CarShape.h"
#include "content/meshes/MenuPictures.h"
#include "content/meshes/PropMeshes.h"
#include "content/meshes/SurfaceTextures.h"
#include "engine/types/ProceduralAssets.h"

namespace content {
namespace {

std::vector<std::pair<std::string, std::function<engine::MeshPtr()>>> MeshMakers() {
    std::vector<std::pair<std::string, std::function<engine::MeshPtr()>>> makers = {
        {"meshes/Wheel/Tyre", &PropMeshes::Tyre},
        {"meshes/Wheel/Rim", &PropMeshes::Rim},
        {"meshes/Wheel/Hub", &PropMeshes::Hub},
        {"meshes/Ground", &PropMeshes::Ground},
        {"meshes/Ground/Asphalt", [] { return PropMeshes::GroundPatch(-GroundHalf, SandFromX, -GroundHalf, GroundHalf, 45, 70); }},
        {"meshes/Ground/Sand", [] { return PropMeshes::GroundPatch(SandFromX, GroundHalf, -GroundHalf, GroundHalf, 25, 70); }},
        {"meshes/Props/Ramp1m", [] { return PropMeshes::Wedge(6, 5, 1); }},
        {"meshes/Props/Ramp2m", [] { return PropMeshes::Wedge(9, 5, 2); }},
        {"meshes/Props/Ramp3m", [] { return PropMeshes::Wedge(12, 6, 3); }},
        {"meshes/Props/Slope15", [] { return PropMeshes::Wedge(30, 10, 30 * std::tan(15 * 3.14159265f / 180)); }},
        {"meshes/Props/Kicker", [] { return PropMeshes::Kicker(3, 3, 1.1f); }},
        {"meshes/Props/CrashWall", [] { return PropMeshes::Block({20, 4, 2}, 1); }},
        {"meshes/Props/Box", [] { return PropMeshes::Block({1, 1, 1}, 1); }},
        {"meshes/Props/Barrel", &PropMeshes::Barrel},
    };
    for (const CarProportions& model : CarModels()) {
        // One shape per car, shared by its body and part makers through the captured pointer, so
        // it lives as long as any of them. The part is captured by value because the loop
        // reference does not outlast the loop.
        auto shape = std::make_shared<CarShape>(model);
        makers.emplace_back("meshes/" + model.Name + "/Body", [shape] { return shape->BuildBody(); });
        for (const CarShape::Part& part : shape->Parts())
            makers.emplace_back(part.Key, [shape, part] { return shape->BuildPart(part); });
    }
    return makers;
}

}  // namespace

void RegisterMeshes() {
    for (auto& [key, maker] : MeshMakers()) engine::ProceduralMeshes::Register(key, maker);
    SurfaceTextures::Register();
    MenuPictures::Register();
    CarLooks::Register();
}

// Builds the whole maker list again, car shapes included, just to read the keys; no maker is
// called.
std::vector<std::string> MeshKeys() {
    std::vector<std::string> keys;
    for (auto& [key, maker] : MeshMakers()) keys.push_back(key);
    return keys;
}

}  // namespace content
