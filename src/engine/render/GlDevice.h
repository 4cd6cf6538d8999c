#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DrawList2D.h"
#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlPassTimer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class RenderWindow;
class Texture;
struct RenderFrame;
struct CameraView;
struct DrawItem;
struct Frustum;

/// The OpenGL side of the render module: GPU copies of meshes and textures, render targets and
/// the passes of a frame. GL types stay in the .cpp; handles here are plain GL names.
class GlDevice {
public:
    static constexpr size_t MaxLights = 8;
    static constexpr int MaxCascades = 3;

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
    void EnsureTargets(int width, int height, int samples);
    void ReleaseTargets();
    GpuMesh* Upload(const MeshPtr& mesh);
    uint32_t TextureHandle(Texture* tex);
    uint32_t OverlayHandle(TextureId id);
    // Shadow cascades (GlShadowPass.cpp): planned first, so what casts into them is known before
    // anything is drawn.
    struct CascadePlan {
        Mat4 ViewProj{1};
        Frustum Box, Receivers;
        float Texel = 0, SliceNear = 0, SliceFar = 0;
    };
    void PlanShadows(const RenderFrame& f);
    bool CastsIntoCascade(const RenderFrame& f, const DrawItem& item, int cascade) const;
    // The same test for a box alone: a draw group's parts are tested one by one.
    bool BoxCastsIntoCascade(const RenderFrame& f, const Bounds& box, int cascade) const;
    void ShadowPass(const RenderFrame& f, RenderStats& stats);
    void EnsureShadowMaps(int resolution, int cascades);
    void DrawGroupCaster(const RenderFrame& f, uint32_t index, int cascade, RenderStats& stats);
    void ReleaseShadowMaps();
    // Post-processing: occlusion, bloom, tone-mapping, edge smoothing (GlPostPass.cpp).
    void EnsurePostTargets(const RenderFrame& f);
    void ReleasePostTargets();
    void OcclusionPass(const RenderFrame& f, RenderStats& stats);
    void BloomPass(const RenderFrame& f, RenderStats& stats);
    void ResolveToFrame(const RenderFrame& f, RenderStats& stats);
    void FullscreenBlur(uint32_t sourceTex, uint32_t targetFbo, int width, int height, float dx, float dy,
                        RenderStats& stats);
    // Lens blur on the resolved scene before bloom (GlDepthOfField.cpp).
    void DepthOfFieldPass(const RenderFrame& f, RenderStats& stats);
    void ReleaseDepthOfField();
    void DrawCamera(const RenderFrame& f, const CameraView& v, RenderStats& stats);
    void DrawSky(const RenderFrame& f, const Mat4& viewProj, RenderStats& stats);
    void SetFrameUniforms(const RenderFrame& f, const CameraView& v, const Mat4& viewProj);
    void DrawItems(const RenderFrame& f, const std::vector<uint32_t>& items, bool transparent, RenderStats& stats);
    // Particles and trails (GlSpritePass.cpp).
    void InitSprites();
    void ReleaseSprites();
    void DrawSprites(const RenderFrame& f, const CameraView& v, RenderStats& stats);
    void DrawOverlay(const DrawList2D& list, int width, int height, RenderStats& stats);
    // Instanced copies of one mesh (GlInstancing.cpp).
    static bool CanInstance(const DrawItem& a, const DrawItem& b);
    void DrawInstanced(const RenderFrame& f, const uint32_t* items, size_t count, const GpuMesh& g, size_t subMesh,
                       bool withNormals, RenderStats& stats);
    void DrawShadowCasters(const RenderFrame& f, std::vector<uint32_t>& casters, int modelLoc, int instancedLoc,
                           RenderStats& stats);
    void CollectGarbage();
    // Merged draw groups (GlInstancing.cpp): every palette of the frame is filled and sent once, in
    // one buffer, before the first pass; a draw binds its item's range.
    void UploadPalettes(const RenderFrame& f);
    void BindPalette(uint32_t item);

    RenderWindow* _window;
    bool _ok = false;
    Program _lit, _shadow, _sky, _tonemap, _sprite, _overlay, _bright, _blur, _ssao, _fxaa;
    uint32_t _emptyVao = 0;
    uint32_t _whiteTex = 0, _spriteTex = 0;
    uint32_t _spriteVao = 0, _spriteVbo = 0, _spriteIbo = 0;
    uint32_t _overlayVao = 0, _overlayVbo = 0, _overlayIbo = 0;

    // Targets: multisampled HDR scene -> resolved HDR colour and depth -> (occlusion, bloom) ->
    // tone-mapped RGBA8 (-> edge smoothing) -> frame.
    int _width = 0, _height = 0, _samples = -1;
    uint32_t _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    uint32_t _resolveFbo = 0, _resolveTex = 0, _resolveDepth = 0;
    uint32_t _frameFbo = 0, _frameTex = 0;
    uint32_t _ldrFbo = 0, _ldrTex = 0;             // tone-mapped frame before edge smoothing
    uint32_t _aoFbo[2] = {0, 0}, _aoTex[2] = {0, 0};  // half size, ping-pong
    uint32_t _bloomFbo[4] = {0, 0, 0, 0}, _bloomTex[4] = {0, 0, 0, 0};  // quarter pair, eighth pair
    int _postWidth = 0, _postHeight = 0;
    bool _aoValid = false, _bloomValid = false;

    // Half-size colour with signed blur size, its blurred copy; the pass that writes back into _resolveTex.
    Program _dofPrep, _dofBlur, _dofComposite;
    bool _dofTried = false, _dofOk = false;
    uint32_t _dofFbo[2] = {0, 0}, _dofTex[2] = {0, 0}, _dofCompositeFbo = 0;
    int _dofWidth = 0, _dofHeight = 0;

    int _shadowRes = 0, _shadowLayers = 0;
    uint32_t _shadowFbo = 0, _shadowTex = 0;
    int _cascades = 0;  // valid cascades this frame
    int _plannedCascades = 0;
    CascadePlan _cascadePlan[MaxCascades];
    float _shadowFloorY = 0;
    Mat4 _shadowMatrix[MaxCascades];
    float _cascadeFar[MaxCascades] = {0, 0, 0};
    float _cascadeNormalBias[MaxCascades] = {0, 0, 0};
    float _shadowTexel = 0;

    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    std::unordered_map<TextureId, OverlayTexture> _overlayTextures;
    SpriteBatch _sprites;
    size_t _spriteVboBytes = 0, _spriteIndexQuads = 0;
    std::vector<uint32_t> _spriteIndexScratch;
    std::vector<Vertex2D> _overlayVertices;  // the UI's vertices with solid fills marked
    std::vector<DrawCommand2D> _overlayCommands;
    uint32_t _instanceVbo = 0;
    uint32_t _paletteUbo = 0;
    size_t _paletteStride = 0;  // bytes from one palette to the next: the block rounded up to the offset alignment
    std::vector<float> _paletteScratch;
    std::vector<uint32_t> _paletteSlot;  // per frame item: its palette's place in the buffer, or none
    std::vector<char> _itemDrawn;       // per frame item: in some camera's list
    std::vector<float> _instanceScratch;
    std::vector<uint32_t> _casterScratch;
    int _frameCounter = 0;
    gl::PassTimer _passTimes;
};

}  // namespace engine
