#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/DrawList2D.h"
#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class ParticleSystem;
class TrailRenderer;

// What the render module hands the GL device each frame: everything culled, sorted and resolved
// to plain data, so the device never touches the scene graph.

struct DrawItem {
    const Mesh* MeshData = nullptr;
    const MeshPtr* MeshRef = nullptr;  // keeps the GPU cache keyed by a live mesh
    size_t SubMesh = 0;
    const Material* Mat = nullptr;
    const std::map<std::string, Color>* Block = nullptr;
    Mat4 Model{1};
    Bounds WorldBounds;
    bool CastShadows = true;
    bool ReceiveShadows = true;
    // A merged draw group: each vertex follows its part's matrix here (Model is then unused).
    const Mat4* Palette = nullptr;
    uint32_t PaletteSize = 0;
    // Per part: its world box and where its indices begin (PaletteSize + 1 entries), so a shadow
    // cascade draws only the parts that can reach it.
    const Bounds* PartBounds = nullptr;
    const uint32_t* PartStart = nullptr;
    const Material* const* PartMats = nullptr;  // each part's colours (Mat gives the rest)
};

struct CameraView {
    Mat4 View{1};
    Mat4 Projection{1};
    Vec3 Position{0};
    Vec3 Forward{0, 0, 1};
    Vec3 Right{1, 0, 0};
    Vec3 Up{0, 1, 0};
    Vec4 PixelRect{0};  // x, y (bottom-left), w, h
    CameraClear Clear = CameraClear::Sky;
    Color Background;
    float Near = 0.3f, Far = 1000, FieldOfView = 60, Aspect = 1;
    std::vector<uint32_t> Opaque;       // indices into Items, sorted to limit state changes
    std::vector<uint32_t> Transparent;  // back to front
};

struct LightItem {
    int Type = 1;       // 1 point, 2 spot
    Vec3 Position{0};
    Vec3 Direction{0, 0, 1};
    Vec3 Color{1};      // linear, times intensity
    float Range = 10;
    float CosOuter = -1, CosInner = -1;
};

struct SunItem {
    bool Present = false;
    Vec3 Direction{0, -1, 0};  // the way the light travels
    Vec3 Color{1};             // linear, times intensity
    bool Shadows = true;
    float ShadowStrength = 1;
    float ShadowBias = 0.05f;
};

struct RenderFrame {
    std::vector<DrawItem> Items;
    std::vector<CameraView> Cameras;  // in depth order
    int ShadowCamera = -1;            // camera whose near region the shadow map covers
    std::vector<LightItem> Lights;
    SunItem Sun;
    RenderEnvironment Environment;
    QualitySettings Quality;
    DepthOfFieldSettings DepthOfField;
    std::vector<const ParticleSystem*> Particles;
    std::vector<const TrailRenderer*> Trails;
    const DrawList2D* Overlay = nullptr;
    int Width = 0, Height = 0;
};

}  // namespace engine
