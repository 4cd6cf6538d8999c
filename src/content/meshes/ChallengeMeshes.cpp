#include "content/meshes/ChallengeMeshes.h"

#include <cmath>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/PropMeshes.h"
#include "engine/types/ProceduralAssets.h"

namespace content {

namespace {

using engine::Vec3;

// A ring in the XY plane (flown through along Z): radius r, tube radius t.
engine::MeshPtr Hoop(float r, float t) {
    MeshBuilder b("Hoop");
    const float pi2 = 6.2831853f;
    b.AddGrid(
        0, 40, 10,
        [&](float u, float v) {
            float a = u * pi2, c = v * pi2;
            float rr = r + t * std::cos(c);
            return Vec3(rr * std::cos(a), rr * std::sin(a), t * std::sin(c));
        },
        {1, 0, 0});
    return b.Finish(true);
}

// The ski-jump hill: a slope falling along +Z from `height` to 0 over `length`, then flat.
engine::MeshPtr SkiSlope(float length, float width, float height) {
    MeshBuilder b("SkiSlope");
    const float h = width * 0.5f;
    auto surface = [&](float u, float v) {
        float z = length * v;
        // Concave like a landing hill: steep at the top, easing out at the bottom.
        float y = height * (1.0f - v) * (1.0f - v);
        return Vec3(-h + width * u, y, z);
    };
    b.AddGrid(0, 4, 24, surface, {0, 1, 0}, {width, length});
    // Side walls down to the ground.
    b.AddGrid(0, 24, 1, [&](float u, float v) { return Vec3(-h, surface(0, u).y * v, length * u); }, {-1, 0, 0});
    b.AddGrid(0, 24, 1, [&](float u, float v) { return Vec3(h, surface(0, u).y * v, length * u); }, {1, 0, 0});
    b.AddQuad(0, {-h, 0, 0}, {h, 0, 0}, {h, height, 0}, {-h, height, 0}, {0, 0, -1}, 0.25f);
    return b.Finish(true);
}

// A solid launch ramp rising along +Z: flat where the car drives on, steepest at the lip, so the
// suspension is not slammed at the foot.
engine::MeshPtr LaunchRamp(float length, float width, float height) {
    MeshBuilder b("LaunchRamp");
    const float h = width * 0.5f;
    auto top = [&](float u, float v) { return Vec3(-h + width * u, height * v * v, length * v); };
    b.AddGrid(0, 4, 20, top, {0, 1, -0.2f}, {width, length});
    b.AddGrid(0, 20, 1, [&](float u, float v) { return Vec3(-h, top(0, u).y * v, length * u); }, {-1, 0, 0});
    b.AddGrid(0, 20, 1, [&](float u, float v) { return Vec3(h, top(0, u).y * v, length * u); }, {1, 0, 0});
    b.AddQuad(0, {-h, 0, length}, {h, 0, length}, {h, height, length}, {-h, height, length}, {0, 0, 1}, 0.25f);
    return b.Finish(true);
}

}  // namespace

void RegisterChallengeMeshes() {
    using engine::ProceduralMeshes;
    ProceduralMeshes::Register("meshes/Challenges/Ground", [] { return PropMeshes::GroundPatch(-170, 170, -60, 260, 96, 88); });
    ProceduralMeshes::Register("meshes/Challenges/LaunchRamp", [] { return LaunchRamp(30, 5, 3.5f); });
    ProceduralMeshes::Register("meshes/Challenges/Unit", [] { return PropMeshes::Block(Vec3(1), 1); });
    ProceduralMeshes::Register("meshes/Challenges/Hoop", [] { return Hoop(1.85f, 0.1f); });
    ProceduralMeshes::Register("meshes/Challenges/SkiSlope", [] { return SkiSlope(40, 16, 2.6f); });
}

}  // namespace content
