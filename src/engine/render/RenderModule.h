#pragma once
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DrawList2D.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/StaticBatch.h"
#include "engine/scene/EngineModule.h"

namespace engine {

class Camera;
class DrawGroup;
class GlDevice;
class MeshRenderer;
class ParticleSystem;
class RenderWindow;

/// Draws every live scene's renderers for each enabled camera, then the 2-D overlay. With no
/// window (headless), or on a frame left undrawn, it keeps all state, simulates particles and
/// trails, and only tests the renderers whose IsVisible has been read; nothing else is culled.
class RenderModule : public EngineModule {
public:
    /// window may be null for the headless renderer. The window must outlive the module.
    explicit RenderModule(RenderWindow* windowOrNull = nullptr);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    static RenderModule* Instance() { return s_instance; }

    void AfterFrame() override;
    void Render() override;

    RenderWindow* Window() const { return _window; }
    bool IsHeadless() const { return _window == nullptr; }

    /// The UI's draw list, drawn on top of the 3-D frame (not owned; null for none).
    void SetOverlay(const DrawList2D* overlay) { _overlay = overlay; }
    /// Called at the start of Render to let the UI fill its draw list for this frame.
    void SetOverlayCallback(std::function<const DrawList2D*()> callback) { _overlayCallback = std::move(callback); }

    RenderEnvironment Environment;
    /// Off in play; photo mode turns it on. Kept apart from Environment, which scenes load.
    DepthOfFieldSettings DepthOfField;

    /// 0 Low, 1 Medium, 2 High (clamped).
    void SetQualityLevel(int level);
    int QualityLevel() const { return _qualityLevel; }
    static QualitySettings QualityPreset(int level);
    /// "Low", "Medium", "High".
    static const char* QualityName(int level);
    /// A level from its name (any case) or digit; -1 when unknown.
    static int QualityFromName(const std::string& name);
    /// The active settings (a preset, possibly edited).
    QualitySettings Quality;

    /// Target frames per second when vsync is off; 0 or less = unlimited. The app sleeps to it.
    void SetTargetFrameRate(int fps) { _targetFps = fps; }
    int TargetFrameRate() const { return _targetFps; }
    /// Seconds one frame should last at the target rate, 0 = unlimited.
    double TargetFrameSeconds() const { return _targetFps > 0 ? 1.0 / _targetFps : 0.0; }

    /// Screen size used headless for screen-point maths (the window's drawable size otherwise).
    void SetHeadlessScreenSize(int width, int height);

    /// False skips the GL drawing of a frame while the bookkeeping (culling, visibility) goes on:
    /// a headless run that only wants one picture draws just that frame.
    bool DrawFrames = true;

    const RenderStats& Stats() const { return _stats; }

    /// A picture of the next drawn frame at `scale` × the window's size (1 or 2), written as PNG by the app.
    struct CaptureRequest {
        std::string Path;
        int Scale = 1;
    };
    void RequestCapture(std::string path, int scale) { _capture = CaptureRequest{std::move(path), scale}; }
    std::optional<CaptureRequest> TakeCaptureRequest() {
        auto c = std::move(_capture);
        _capture.reset();
        return c;
    }

    /// Builds this frame's culled, sorted draw data (benchmarks and Render use it).
    void Cull(RenderFrame& frame);
    /// Whether the renderer is in any camera's view now (the first IsVisible of an undrawn frame).
    bool TestVisible(const MeshRenderer& renderer);
    /// True when frames are not drawn, so visibility is only kept for the renderers asked.
    bool CullsOnlyAskedVisibility() const { return !(_device && DrawFrames) && !BatchHeadless; }

    /// Merged static geometry of the live scenes (built only with a GPU device, or when
    /// BatchHeadless is set for tests).
    const StaticBatcher& StaticBatches() const { return _batcher; }
    bool BatchHeadless = false;

private:
    // The steps of Cull, in order.
    void BeginCull(RenderFrame& f);
    void CollectCameras(RenderFrame& f);
    void CullRenderers(RenderFrame& f);
    void AddStaticBatches(RenderFrame& f);
    // Draw groups: which renderers each claims this frame, then their merged draws.
    void ClaimGroupMembers();
    void AddDrawGroups(RenderFrame& f);
    void SortViews(RenderFrame& f);
    void CollectLights(RenderFrame& f);
    void CollectEffects(RenderFrame& f);
    uint32_t VisibleMask(const Bounds& worldBounds, int layer) const;
    // Undrawn frames: the cameras and frusta alone, and the renderers that were asked.
    void CullingViews();
    void SetCameraScreenSize() const;
    void UpdateAskedVisibility();

    // Far detail: a mesh of many triangles seen from far away is drawn from a copy welded on a
    // grid finer than a pixel there (levels of 1 cm × 2^k), kept while the mesh is unchanged.
    const MeshPtr* FarDetail(const MeshPtr& mesh, const Bounds& worldBounds);
    struct CoarseMesh {
        std::weak_ptr<engine::Mesh> Owner;
        uint32_t Version = 0;
        MeshPtr Copy;
        int LastUsed = 0;
    };
    std::map<std::pair<const engine::Mesh*, int>, CoarseMesh> _coarse;
    // Whether a renderer's mesh, placed so, faces the sun everywhere (its shadow shades nothing).
    bool FacesTheSun(const MeshPtr& mesh, const Mat4& model);
    struct MeshSlope {
        std::weak_ptr<engine::Mesh> Owner;
        uint32_t Version = 0;
        float Slope = 0;
        int LastUsed = 0;
    };
    std::map<const engine::Mesh*, MeshSlope> _slopes;
    float _sunElevation = -1;  ///< radians; below 0 none of this frame's casters are dropped
    Vec3 _detailEye{0};
    float _pixelAngle = 0;  ///< radians per pixel of the main view; 0 = no far detail this frame
    int _cullFrame = 0;

public:
    /// Meshes with at least this many triangles get coarse copies far away (0 turns it off).
    size_t FarDetailMinTriangles = 500;
    /// Coarse copies made so far and alive (benchmarks, tests).
    size_t CoarseMeshCount() const { return _coarse.size(); }

private:
    // Scratch of one Cull.
    std::vector<Camera*> _cullCameras;
    std::vector<Frustum> _cullFrusta;
    std::vector<uint32_t> _itemMasks;
    std::vector<MeshRenderer*> _statics;
    std::vector<ParticleSystem*> _simulated;  // a copy, as a system may start or end others
    struct GroupPart {
        DrawGroup* Group;
        const Material* Look;  // the first of the group's materials this one shares draws with
        int Layer;
        uint32_t Mask;
        DrawItem Item;  // the part's own draw, used as it is when it ends up alone
    };
    std::vector<GroupPart> _groupParts;
    std::vector<std::pair<const Mesh*, uint32_t>> _mergeScratch;
    std::vector<std::pair<DrawGroup*, const Material*>> _groupLooks;
    StaticBatcher _batcher;

    static RenderModule* s_instance;
    RenderWindow* _window = nullptr;
    std::unique_ptr<GlDevice> _device;
    std::unique_ptr<RenderFrame> _frame;
    const DrawList2D* _overlay = nullptr;
    std::function<const DrawList2D*()> _overlayCallback;
    int _qualityLevel = 2;
    int _windowMsaa = 8;
    int _targetFps = 0;
    int _headlessWidth = 1280, _headlessHeight = 720;
    RenderStats _stats;
    std::optional<CaptureRequest> _capture;
};

}  // namespace engine
