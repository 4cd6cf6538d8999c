#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DrawList2D.h"
#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class RenderWindow;
class Texture;
struct RenderFrame;
struct CameraView;

/// The OpenGL side of the render module: GPU copies of meshes and textures, render targets and
/// the passes of a frame. GL types stay in the .cpp; handles here are plain GL names.
class GlDevice {
public:
    static constexpr size_t MaxLights = 8;

    explicit GlDevice(RenderWindow* window);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    bool Ok() const { return _ok; }
    void Render(const RenderFrame& frame, RenderStats& stats);

private:
    struct Program {
        uint32_t Id = 0;
        std::unordered_map<std::string, int> Locations;
        int Loc(const char* name);
    };
    struct GpuMesh {
        std::weak_ptr<Mesh> Owner;
        uint32_t Version = 0;
        uint32_t Vao = 0, Vbo = 0, Ibo = 0;
        std::vector<std::pair<uint32_t, uint32_t>> SubRanges;  // first index, count
        bool Used = false;
    };
    struct OverlayTexture {
        uint32_t Handle = 0;
        const Image2D* Image = nullptr;
        uint32_t Version = 0;
        bool Used = false;
    };

    bool Build(Program& p, const char* vs, const char* fs, const char* name);
    void EnsureTargets(int width, int height, int samples, int shadowRes);
    void ReleaseTargets();
    GpuMesh* Upload(const MeshPtr& mesh);
    uint32_t TextureHandle(Texture* tex);
    uint32_t OverlayHandle(TextureId id);
    void ShadowPass(const RenderFrame& f, RenderStats& stats);
    void DrawCamera(const RenderFrame& f, const CameraView& v, RenderStats& stats);
    void SetFrameUniforms(const RenderFrame& f, const CameraView& v, const Mat4& viewProj);
    void DrawItems(const RenderFrame& f, const std::vector<uint32_t>& items, bool transparent, RenderStats& stats);
    void DrawSprites(const RenderFrame& f, const CameraView& v, RenderStats& stats);
    void DrawOverlay(const DrawList2D& list, int width, int height, RenderStats& stats);
    void CollectGarbage();

    RenderWindow* _window;
    bool _ok = false;
    Program _lit, _shadow, _sky, _tonemap, _sprite, _overlay;
    uint32_t _emptyVao = 0;
    uint32_t _whiteTex = 0, _spriteTex = 0;
    uint32_t _spriteVao = 0, _spriteVbo = 0;
    uint32_t _overlayVao = 0, _overlayVbo = 0, _overlayIbo = 0;

    // Targets: multisampled HDR scene -> resolved HDR texture -> tone-mapped RGBA8 frame.
    int _width = 0, _height = 0, _samples = -1;
    uint32_t _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    uint32_t _resolveFbo = 0, _resolveTex = 0;
    uint32_t _frameFbo = 0, _frameTex = 0;
    int _shadowRes = 0;
    uint32_t _shadowFbo = 0, _shadowTex = 0;
    bool _shadowValid = false;
    Mat4 _shadowMatrix{1};
    float _shadowTexel = 0;
    float _shadowNormalBias = 0;

    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    std::unordered_map<TextureId, OverlayTexture> _overlayTextures;
    std::vector<float> _spriteScratch;
    int _frameCounter = 0;
};

}  // namespace engine
