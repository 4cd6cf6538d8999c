/*
 * Turns the live scene into one RenderFrame per drawn frame and hands it to the GL device. Cull()
 * runs its steps in a fixed order: the cameras give the frusta that VisibleMask() tests,
 * CullRenderers() fills the lists that the group and static steps merge, and SortViews() needs the
 * finished items. _itemMasks runs parallel to the frame's Items, so whoever adds an item must add
 * its mask as well. Frames that nobody sees take a shorter path, which tests just the renderers
 * whose visibility was asked for.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/MeshSimplify.h"
#include "engine/render/Camera.h"
#include "engine/render/ComponentList.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"

namespace engine {

RenderModule* RenderModule::s_instance = nullptr;

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Slack between a mesh's steepest slope and the sun's elevation; a caster is left out of the
// shadow pass only when it clears the sun by more than this.
constexpr float SunSlopeMargin = 2.0f * Deg2Rad;

// Fills in for an empty material slot. Being one shared object, it also lets the pointer
// comparison in SortViews() put such items side by side.
const Material& DefaultMaterial() {
    static const Material m("Default", ShaderKind::Standard);
    return m;
}
}  // namespace

RenderModule::RenderModule(RenderWindow* window) : _window(window), _frame(std::make_unique<RenderFrame>()) {
    if (s_instance) Log::Warning("A second RenderModule replaces the first");
    s_instance = this;
    Quality = QualityPreset(_qualityLevel);
    if (_window) {
        // Read before SetQualityLevel(), which caps the preset's sample count with it.
        _windowMsaa = _window->Msaa();
        SetQualityLevel(_qualityLevel);
        _device = std::make_unique<GlDevice>(_window);
        if (!_device->Ok()) {
            Log::Error("RenderModule: the GL device failed to start; drawing nothing");
            // From here on a failed device looks the same as none: culling still sets the
            // visibility flags and Render() returns before drawing.
            _device.reset();
        }
    }
}

RenderModule::~RenderModule() {
    if (Engine* e = Engine::Instance()) e->RemoveModule(this);
    _device.reset();
    // A newer module may have taken the slot already, and must keep it.
    if (s_instance == this) s_instance = nullptr;
}

QualitySettings RenderModule::QualityPreset(int level) {
    QualitySettings q;
    switch (std::clamp(level, 0, 2)) {
        case 0:
            q.ShadowResolution = 1024, q.Msaa = 0, q.DrawDistance = 500, q.ShadowDistance = 80;
            q.ShadowCascades = 2, q.Ssao = false, q.Bloom = false, q.Fxaa = true, q.NormalMaps = false;
            break;
        case 1:
            q.ShadowResolution = 2048, q.Msaa = 0, q.DrawDistance = 700, q.ShadowDistance = 80;
            q.ShadowCascades = 2, q.Ssao = false, q.Bloom = true, q.Fxaa = true, q.NormalMaps = true;
            break;
        default:
            q.ShadowResolution = 2048, q.Msaa = 4, q.DrawDistance = 1000, q.ShadowDistance = 120;
            q.ShadowCascades = 3, q.Ssao = true, q.Bloom = true, q.Fxaa = false, q.NormalMaps = true;
            break;
    }
    return q;
}

const char* RenderModule::QualityName(int level) {
    static const char* const names[] = {"Low", "Medium", "High"};
    return names[std::clamp(level, 0, 2)];
}

// Accepts a level's name in any letter case, or its digit; anything else gives -1. The cast to
// unsigned char is needed because tolower is undefined for negative values.
int RenderModule::QualityFromName(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "low" || n == "0") return 0;
    if (n == "medium" || n == "1") return 1;
    if (n == "high" || n == "2") return 2;
    return -1;
}

void RenderModule::SetQualityLevel(int level) {
    _qualityLevel = std::clamp(level, 0, 2);
    // Replaces the whole settings block, so single settings changed by hand are lost when the
    // level is set.
    Quality = QualityPreset(_qualityLevel);
    // The window's sample count caps the preset's; without samples, edges get smoothed after.
    Quality.Msaa = std::min(Quality.Msaa, _windowMsaa);
    // High asks for 4 samples and no Fxaa; on a window without samples it ends with Msaa 0 and
    // Fxaa on.
    if (Quality.Msaa <= 1) Quality.Fxaa = true;
}

void RenderModule::SetHeadlessScreenSize(int width, int height) {
    _headlessWidth = std::max(width, 1);
    _headlessHeight = std::max(height, 1);
}

void RenderModule::AfterFrame() {
    float dt = Time::DeltaTime();
    // Simulation walks a copy, so a change to the component list during the loop cannot upset the
    // iteration.
    _simulated.assign(ComponentList<ParticleSystem>::Items().begin(), ComponentList<ParticleSystem>::Items().end());
    // Most systems and trails sit switched off on their own node: that is the cheap test, so it goes first.
    auto selfActive = [](const Component* c) { return c->Node() && c->Node()->ActiveSelf(); };
    for (ParticleSystem* p : _simulated)
        if (selfActive(p) && p->IsActiveAndEnabled() && p->Node()->IsLive()) p->Simulate(dt);
    double now = Time::GameTime();
    for (TrailRenderer* t : ComponentList<TrailRenderer>::Items())
        if (selfActive(t) && t->IsActiveAndEnabled() && t->Node()->IsLive()) t->Update(now);
}

void RenderModule::Cull(RenderFrame& f) {
    auto t0 = Clock::now();
    BeginCull(f);
    CollectCameras(f);
    CullRenderers(f);
    AddDrawGroups(f);
    AddStaticBatches(f);
    SortViews(f);
    CollectLights(f);
    CollectEffects(f);
    _stats.CullMs = Ms(t0, Clock::now());
}

void RenderModule::BeginCull(RenderFrame& f) {
    f.Items.clear();
    f.Cameras.clear();
    f.Lights.clear();
    f.Particles.clear();
    f.Trails.clear();
    f.Sun = {};
    f.ShadowCamera = -1;
    f.Environment = Environment;
    f.Quality = Quality;
    f.DepthOfField = DepthOfField;
    f.Overlay = _overlay;
    _itemMasks.clear();
    _stats = {};
    // Coarse copies of meshes that died or went unused for a while (their address may be reused).
    if (++_cullFrame % 120 == 0)
        for (auto it = _coarse.begin(); it != _coarse.end();)
            it = it->second.Owner.expired() || _cullFrame - it->second.LastUsed > 600 ? _coarse.erase(it) : std::next(it);
    // The counter was already advanced above. With a sweep every 120 frames, an entry last used in
    // frame 120 is 600 frames old at 720 and stays, then goes at 840.
    if (_cullFrame % 120 == 0)
        for (auto it = _slopes.begin(); it != _slopes.end();)
            it = it->second.Owner.expired() || _cullFrame - it->second.LastUsed > 600 ? _slopes.erase(it) : std::next(it);
    // Ground whose every triangle faces the sun shades nothing of itself, and nothing of the map
    // lies under it: its shadow would only be drawn, never seen.
    _sunElevation = -1;
    // The direction is the way the light travels, so a unit vector with y = -0.5 means a sun 30
    // degrees up. The clamp keeps rounding from pushing asin out of its domain.
    if (Light* sun = Light::Sun(); sun && sun->Shadows)
        _sunElevation = std::asin(std::clamp(-math::Normalized(sun->Direction()).y, -1.0f, 1.0f));
    if (_window) {
        auto s = _window->DrawableSize();
        f.Width = s.x;
        f.Height = s.y;
    } else {
        f.Width = _headlessWidth;
        f.Height = _headlessHeight;
    }
    // A 2x picture draws its one frame into targets twice the size; the overlay is drawn at that
    // size too, so whoever asks for it hides the UI for that frame.
    f.Overlay = _capture && _capture->Scale > 1 ? nullptr : _overlay;
    if (_capture && _capture->Scale > 1) {
        f.Width *= 2;
        f.Height *= 2;
    }
    // Must come before CollectCameras() asks the cameras for projections and pixel rectangles, and
    // carries the doubled size for a 2x picture.
    Camera::SetScreenSize(Vec2(f.Width, f.Height));
}

void RenderModule::CollectCameras(RenderFrame& f) {
    _cullCameras = Camera::AllCameras(false);
    auto& cams = _cullCameras;
    // Stable, so cameras of equal depth keep the order in which AllCameras() gave them.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->Depth < b->Depth; });
    if (cams.size() > 32) cams.resize(32);  // visibility is a 32-bit mask per renderer
    _cullFrusta.clear();
    _pixelAngle = 0;
    Camera* main = Camera::Main();
    for (Camera* c : cams) {
        CameraView v;
        SceneNode* n = c->Node();
        v.View = c->ViewMatrix();
        // Culling may stop nearer than the camera draws: FarClip 5000 with DrawDistance 700 culls
        // at 700, while the projection below still uses 5000. Twice the near distance is the lower
        // limit, so that a short draw distance cannot put the far plane before the near one.
        float far = std::min(c->FarClip, std::max(Quality.DrawDistance, c->NearClip * 2.0f));
        v.Projection = c->ProjectionMatrix(c->FarClip);
        v.Position = n->Position();
        v.Forward = n->Forward();
        v.Right = n->Right();
        v.Up = n->Up();
        v.PixelRect = c->PixelRect();
        v.Clear = c->Clear;
        v.Background = c->BackgroundColor;
        v.Near = c->NearClip;
        v.Far = c->FarClip;
        v.FieldOfView = c->FieldOfView;
        v.Aspect = c->Aspect();
        // Far detail is judged from one view: the main camera, or the first in depth order if
        // there is none.
        if (c == main || (!main && f.Cameras.empty())) {
            _detailEye = v.Position;
            float rows = std::max(v.PixelRect.w, 1.0f);
            // The width of one pixel at a distance of one metre. A 60 degree view over 1080 rows
            // gives about 0.00107, so a pixel covers about 0.107 m at 100 m.
            _pixelAngle = 2.0f * std::tan(c->FieldOfView * 0.5f * Deg2Rad) / rows;
        }
        // Taken before the push below, so the size is the index this camera is about to get.
        if (c == main) f.ShadowCamera = static_cast<int>(f.Cameras.size());
        // One frustum per camera in the same order, because VisibleMask() reads both lists by one
        // index.
        _cullFrusta.push_back(Frustum::FromMatrix(c->ProjectionMatrix(far) * v.View));
        f.Cameras.push_back(std::move(v));
    }
    if (f.ShadowCamera < 0 && !f.Cameras.empty()) f.ShadowCamera = 0;
    _stats.Cameras = static_cast<int>(f.Cameras.size());
}

void RenderModule::SetCameraScreenSize() const {
    if (_window) {
        auto s = _window->DrawableSize();
        Camera::SetScreenSize(Vec2(s.x, s.y));
    } else {
        Camera::SetScreenSize(Vec2(_headlessWidth, _headlessHeight));
    }
}

// Prepares only what VisibleMask() needs, without filling a frame. Depth order, the limit of 32
// and the far distance follow the same rules as CollectCameras(), so both paths judge visibility
// alike.
void RenderModule::CullingViews() {
    SetCameraScreenSize();
    _cullCameras = Camera::AllCameras(false);
    auto& cams = _cullCameras;
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->Depth < b->Depth; });
    if (cams.size() > 32) cams.resize(32);
    _cullFrusta.clear();
    for (Camera* c : cams) {
        float far = std::min(c->FarClip, std::max(Quality.DrawDistance, c->NearClip * 2.0f));
        _cullFrusta.push_back(Frustum::FromMatrix(c->ProjectionMatrix(far) * c->ViewMatrix()));
    }
}

// Answers for one renderer on the spot and rebuilds the views for it, since those of an earlier
// frame may be out of date. IsDrawable() comes first because it guarantees the node and mesh
// dereferenced below.
bool RenderModule::TestVisible(const MeshRenderer& r) {
    if (!r.IsDrawable()) return false;
    CullingViews();
    const Mesh* mesh = r.CurrentMesh()->get();
    return VisibleMask(TransformBounds(mesh->LocalBounds(), r.Node()->LocalToWorld()), r.Node()->Layer) != 0;
}

void RenderModule::UpdateAskedVisibility() {
    SetCameraScreenSize();  // screen-point maths of the cameras read it every frame
    // The views are built when the first drawable renderer needs them, so a frame without any
    // skips that work.
    bool viewsReady = false;
    for (MeshRenderer* r : ComponentList<MeshRenderer>::Items()) {
        if (!r->VisibilityAsked()) continue;
        if (!r->IsDrawable()) {
            r->SetVisible(false);
            continue;
        }
        if (!viewsReady) {
            CullingViews();
            viewsReady = true;
        }
        const Mesh* mesh = r->CurrentMesh()->get();
        r->SetVisible(VisibleMask(TransformBounds(mesh->LocalBounds(), r->Node()->LocalToWorld()), r->Node()->Layer) != 0);
    }
}

// Bit i stands for camera i: a box seen by cameras 0 and 2 gives 5, and 0 means no camera sees it.
// The shift relies on the lists holding at most 32 cameras.
uint32_t RenderModule::VisibleMask(const Bounds& wb, int layer) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < _cullCameras.size(); ++i)
        if (math::LayerInMask(_cullCameras[i]->CullingMask, layer) && _cullFrusta[i].Intersects(wb)) mask |= 1u << i;
    return mask;
}

// Stamps the renderers below each active group with that group and the current cull frame. Old
// claims need no clearing, because GroupAt() returns null for any other frame.
void RenderModule::ClaimGroupMembers() {
    // Inactive subtrees draw nothing anyway; a renderer under two groups goes to the inner one.
    struct Walk {
        DrawGroup* Group;
        int Frame;
        void operator()(const SceneNode& n) const {
            for (const auto& c : n.Components())
                if (const auto* r = c->As<MeshRenderer>()) r->SetGroup(Group, Frame);
            for (size_t i = 0; i < n.ChildCount(); ++i)
                if (const SceneNode* child = n.GetChild(i); child->ActiveSelf() && child->IsAlive()) (*this)(*child);
        }
    };
    for (DrawGroup* g : ComponentList<DrawGroup>::Items())
        if (g->IsActiveAndEnabled() && g->Node()->IsLive()) Walk{g, _cullFrame}(*g->Node());
}

// Updates the visibility flag of each renderer, then sends the drawable ones one of three ways: to
// the static batcher, to the parts of a draw group, or straight into the frame as one item per
// non-empty sub-mesh.
void RenderModule::CullRenderers(RenderFrame& f) {
    _statics.clear();
    _groupParts.clear();
    const bool batching = _device || BatchHeadless;
    if (_device) ClaimGroupMembers();
    for (MeshRenderer* r : ComponentList<MeshRenderer>::Items()) {
        if (!r->IsDrawable()) {
            r->SetVisible(false);
            continue;
        }
        ++_stats.Renderers;
        SceneNode* n = r->Node();
        const MeshPtr* meshRef = r->CurrentMesh();
        const Mesh* mesh = meshRef->get();
        Mat4 model = n->LocalToWorld();
        Bounds wb = TransformBounds(mesh->LocalBounds(), model);
        uint32_t mask = VisibleMask(wb, n->Layer);
        // Set before the static, headless and off-screen exits below, so the flag is right
        // whichever way the renderer goes.
        r->SetVisible(mask != 0);
        if (mask) ++_stats.VisibleRenderers;
        // Static geometry is drawn from its merged batches instead.
        if (batching && StaticBatcher::CanBatch(*r)) {
            _statics.push_back(r);
            continue;
        }
        // Headless frames only need the visibility flags.
        if (!_device || (mask == 0 && !r->CastShadows)) continue;
        // Only the drawn geometry is swapped. The world box and the sun test keep using the full
        // mesh, so neither changes with distance.
        if (const MeshPtr* coarse = FarDetail(*meshRef, wb)) {
            meshRef = coarse;
            mesh = coarse->get();
        }
        const auto& mats = r->SharedMaterials();
        const bool sunFacing = r->CastShadows && FacesTheSun(*r->CurrentMesh(), model);
        // A colour override is per renderer, so such a part keeps its own draw.
        DrawGroup* group = r->PropertyBlock().empty() ? r->GroupAt(_cullFrame) : nullptr;
        for (size_t s = 0; s < mesh->SubMeshes.size(); ++s) {
            if (mesh->SubMeshes[s].Indices.empty()) continue;
            DrawItem item;
            item.MeshData = mesh;
            item.MeshRef = meshRef;
            item.SubMesh = s;
            // The index stops at the last material: four sub-meshes with two materials use 0, 1,
            // 1, 1.
            const Material* m = mats.empty() ? nullptr : mats[std::min(s, mats.size() - 1)].get();
            item.Mat = m ? m : &DefaultMaterial();
            item.Block = r->PropertyBlock().empty() ? nullptr : &r->PropertyBlock();
            item.Model = model;
            item.WorldBounds = wb;
            item.CastShadows = r->CastShadows && !item.Mat->IsTransparent() && !sunFacing;
            item.ReceiveShadows = r->ReceiveShadows;
            if (group) {
                // The material is stored twice: the first copy is the look, which AddDrawGroups()
                // may replace with another part's, while the item keeps the part's own for its
                // colours.
                _groupParts.push_back({group, item.Mat, n->Layer, mask, item});
                continue;
            }
            f.Items.push_back(item);
            // A mask of 0 is stored too: SortViews() then lists the item for no camera, but it
            // stays in Items as a shadow caster.
            _itemMasks.push_back(mask);
        }
    }
}

// Merges the parts of each group into as few draws as their looks, layers and shadow flags allow.
// The merged geometry lives in the group's batches across frames, while matrices, boxes and
// materials are written anew each time, so a moving part costs no rebuild.
void RenderModule::AddDrawGroups(RenderFrame& f) {
    if (_groupParts.empty()) {
        // Groups whose parts all left keep no merged copies.
        for (DrawGroup* g : ComponentList<DrawGroup>::Items()) g->Batches.clear();
        return;
    }
    // Parts whose materials differ only in what goes per part share a draw: the first part of
    // each such look lends its material (textures, flags) to the rest.
    _groupLooks.clear();
    // Look starts as the part's own material, so the first part of a look needs no change; later
    // ones that can share its draw take it over.
    for (GroupPart& p : _groupParts) {
        auto same = [&](const std::pair<DrawGroup*, const Material*>& l) {
            return l.first == p.Group && (l.second == p.Item.Mat || l.second->SharesDrawWith(*p.Item.Mat));
        };
        auto it = std::find_if(_groupLooks.begin(), _groupLooks.end(), same);
        if (it == _groupLooks.end())
            _groupLooks.emplace_back(p.Group, p.Item.Mat);
        else
            p.Look = it->second;
    }
    // Everything that one draw must have in common. The pointers are compared merely to bring
    // equal keys together; their order has no meaning.
    auto key = [](const GroupPart& p) {
        return std::make_tuple(p.Group, p.Look, p.Layer, p.Item.CastShadows, p.Item.ReceiveShadows);
    };
    // Parts of one key keep their tree order, so a still group finds the same member list.
    std::stable_sort(_groupParts.begin(), _groupParts.end(),
                     [&](const GroupPart& a, const GroupPart& b) { return key(a) < key(b); });
    for (size_t i = 0; i < _groupParts.size();) {
        size_t end = i + 1;
        while (end < _groupParts.size() && key(_groupParts[end]) == key(_groupParts[i])) ++end;
        // Splits a long run into pieces of at most MaxParts. With a limit of 64, 129 parts would
        // make two merged draws and one plain item.
        for (size_t from = i, chunk = 0; from < end; from += DrawGroup::MaxParts, ++chunk) {
            const size_t to = std::min(end, from + DrawGroup::MaxParts);
            const GroupPart& first = _groupParts[from];
            // A lone part gains nothing from merging and may still be drawn with copies of itself.
            if (to - from == 1) {
                f.Items.push_back(first.Item);
                _itemMasks.push_back(first.Mask);
                continue;
            }
            DrawGroup& g = *first.Group;
            DrawGroup::Batch* b = nullptr;
            // Looks for the batch an earlier frame made for the same key and piece number, so that
            // its merged mesh can be used again.
            for (DrawGroup::Batch& c : g.Batches)
                if (c.Mat == first.Look && c.Layer == first.Layer && c.CastShadows == first.Item.CastShadows &&
                    c.ReceiveShadows == first.Item.ReceiveShadows && c.Chunk == static_cast<int>(chunk)) {
                    b = &c;
                    break;
                }
            if (!b) {
                b = &g.Batches.emplace_back();
                b->Mat = first.Look;
                b->Layer = first.Layer;
                b->CastShadows = first.Item.CastShadows;
                b->ReceiveShadows = first.Item.ReceiveShadows;
                b->Chunk = static_cast<int>(chunk);
                b->Geometry = std::make_shared<Mesh>();
                b->Geometry->Name = "Draw group";
            }
            b->LastUsed = _cullFrame;
            // The geometry is reused only if the same sub-meshes stand in the same order at the
            // same versions. An expired source forces a rebuild even when the address matches,
            // since a new mesh may have been given the old one's address.
            bool same = b->Members.size() == to - from;
            for (size_t k = 0; same && k < to - from; ++k) {
                const DrawGroup::Member& m = b->Members[k];
                const DrawItem& part = _groupParts[from + k].Item;
                same = m.Raw == part.MeshData && m.Version == part.MeshData->Version() && m.SubMesh == part.SubMesh &&
                       !m.Source.expired();
            }
            if (!same) {
                b->Members.clear();
                _mergeScratch.clear();
                for (size_t k = from; k < to; ++k) {
                    const DrawItem& p = _groupParts[k].Item;
                    const auto sub = static_cast<uint32_t>(p.SubMesh);
                    b->Members.push_back({p.MeshData, *p.MeshRef, p.MeshData->Version(), sub});
                    _mergeScratch.emplace_back(p.MeshData, sub);
                }
                MergeDrawGroupParts(_mergeScratch, *b->Geometry, b->PartStart);
                ++g.Rebuilds;
            }
            b->Palette.clear();
            b->PartBounds.clear();
            b->PartMats.clear();
            b->Mask = 0;
            Vec3 lo(0), hi(0);
            for (size_t k = from; k < to; ++k) {
                const DrawItem& p = _groupParts[k].Item;
                b->Palette.push_back(p.Model);
                b->PartBounds.push_back(p.WorldBounds);
                b->PartMats.push_back(p.Mat);
                // The batch counts as seen wherever one of its parts is: masks 1 and 2 give 3.
                b->Mask |= _groupParts[k].Mask;
                lo = k == from ? p.WorldBounds.Min() : glm::min(lo, p.WorldBounds.Min());
                hi = k == from ? p.WorldBounds.Max() : glm::max(hi, p.WorldBounds.Max());
            }
            b->WorldBounds = Bounds::FromMinMax(lo, hi);
            DrawItem item;
            item.MeshData = b->Geometry.get();
            item.MeshRef = &b->Geometry;
            item.SubMesh = 0;
            item.Mat = b->Mat;
            item.Model = Mat4(1);
            item.WorldBounds = b->WorldBounds;
            item.CastShadows = b->CastShadows;
            item.ReceiveShadows = b->ReceiveShadows;
            // The item points into the batch's own arrays, so these must stay untouched until the
            // device has drawn the frame.
            item.Palette = b->Palette.data();
            item.PaletteSize = static_cast<uint32_t>(b->Palette.size());
            item.PartBounds = b->PartBounds.data();
            item.PartStart = b->PartStart.data();
            item.PartMats = b->PartMats.data();
            f.Items.push_back(item);
            _itemMasks.push_back(b->Mask);
            _stats.GroupedParts += static_cast<int>(to - from);
            ++_stats.GroupBatches;
        }
        i = end;
    }
    // A repainted part's old batch, or a group seen no more, lets its copy go after a while.
    for (DrawGroup* g : ComponentList<DrawGroup>::Items())
        std::erase_if(g->Batches, [&](const DrawGroup::Batch& b) { return _cullFrame - b.LastUsed > 120; });
}

// Tells whether a mesh, as it is placed, is too flat to shade itself under the present sun. The
// steepest slope is measured once per mesh version and cached; tilt and scale are checked on each
// call.
bool RenderModule::FacesTheSun(const MeshPtr& mesh, const Mat4& model) {
    if (_sunElevation <= 0) return false;
    // A turn away from upright tilts every face by at most its angle; a stretch that is not the
    // same on all axes changes slopes, except of level faces.
    glm::mat3 m(model);
    // The column lengths are the scales of the three axes. A flattened axis is refused here,
    // before the inverse below would divide by zero; written this way, the test refuses NaN as
    // well.
    Vec3 sx(glm::length(m[0]), glm::length(m[1]), glm::length(m[2]));
    if (!(sx.x > 0 && sx.y > 0 && sx.z > 0)) return false;
    bool uniform = std::fabs(sx.x - sx.y) <= 0.01f * sx.x && std::fabs(sx.x - sx.z) <= 0.01f * sx.x;
    // Normals need the inverse transpose, or an uneven scale would bend them away from their
    // faces.
    Vec3 up = math::Normalized(glm::inverseTranspose(m) * Vec3(0, 1, 0));
    float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f));
    MeshSlope& s = _slopes[mesh.get()];
    // The cache is keyed by address, so owner and version must both match before the stored slope
    // counts.
    if (s.Owner.lock() != mesh || s.Version != mesh->Version()) {
        s.Owner = mesh;
        s.Version = mesh->Version();
        s.Slope = SteepestSlope(*mesh);
    }
    s.LastUsed = _cullFrame;
    if (!uniform && s.Slope > 1e-4f) return false;
    // A 20 degree slope tilted by 5 needs the sun above 27 degrees: at 30 the mesh is left out of
    // the shadows, at 26 it casts them.
    return s.Slope + tilt + SunSlopeMargin < _sunElevation;
}

// Returns a simplified copy for a mesh so far away that the lost detail is smaller than a pixel,
// or null when the full mesh should be drawn.
const MeshPtr* RenderModule::FarDetail(const MeshPtr& mesh, const Bounds& wb) {
    if (_pixelAngle <= 0 || FarDetailMinTriangles == 0 || mesh->TriangleCount() < FarDetailMinTriangles) return nullptr;
    // A pixel's width at the nearest the mesh can be; welding finer than that cannot show.
    float nearest = glm::distance(wb.Center, _detailEye) - glm::length(wb.Extents);
    float pixel = nearest * _pixelAngle;
    constexpr float Finest = 0.04f;  // below 4 cm cells a copy saves little
    // This also refuses a camera inside the mesh's bounding sphere, where the nearest distance and
    // so the pixel width turn negative.
    if (!(pixel >= Finest)) return nullptr;
    // Cells grow in powers of two, so a moving camera needs a new copy only when it crosses a
    // step. A pixel of 0.107 m gives log2(10.7), about 3.4, so level 3 and cells of 0.08 m.
    int level = static_cast<int>(std::floor(std::log2(pixel / 0.01f)));
    float cell = 0.01f * std::ldexp(1.0f, level);
    CoarseMesh& c = _coarse[{mesh.get(), level}];
    if (c.Owner.lock() != mesh || c.Version != mesh->Version() || !c.Copy) {
        c.Owner = mesh;
        c.Version = mesh->Version();
        c.Copy = SimplifyOnGrid(*mesh, cell);
    }
    c.LastUsed = _cullFrame;
    // Points into the cache, and the draw item keeps this address; the sweep in BeginCull() runs
    // before new items are made.
    return &c.Copy;
}

void RenderModule::AddStaticBatches(RenderFrame& f) {
    if (!_device && !BatchHeadless) return;
    if (_statics.empty()) {
        // The last static renderer has gone, so the merged copies are released.
        if (!_batcher.Batches().empty()) _batcher.Clear();
        return;
    }
    _batcher.Update(_statics);
    _stats.StaticRenderers = static_cast<int>(_statics.size());
    // Headless batching stops here: the batches are up to date, but there is nothing to draw them.
    if (!_device) return;
    for (const StaticBatch& b : _batcher.Batches()) {
        // The batch's slope was taken from geometry already in world space, so no tilt is added as
        // in FacesTheSun().
        const bool casts = b.CastShadows && !(b.SteepestSlope + SunSlopeMargin < _sunElevation);
        uint32_t mask = VisibleMask(b.WorldBounds, b.Layer);
        // An unseen batch is still needed if its shadow may fall into view.
        if (mask == 0 && !casts) continue;
        DrawItem item;
        item.MeshData = b.DrawGeometry.get();
        item.MeshRef = &b.DrawGeometry;
        item.SubMesh = b.DrawSubMesh;
        item.Mat = b.Mat.get();
        item.Model = Mat4(1);
        item.WorldBounds = b.WorldBounds;
        item.CastShadows = casts;
        item.ReceiveShadows = b.ReceiveShadows;
        f.Items.push_back(item);
        _itemMasks.push_back(mask);
        if (mask) ++_stats.StaticBatches;
    }
}

// Gives each camera its own sorted lists of indices into the shared Items, so an item seen by two
// cameras is stored once and listed twice.
void RenderModule::SortViews(RenderFrame& f) {
    for (size_t ci = 0; ci < f.Cameras.size(); ++ci) {
        CameraView& v = f.Cameras[ci];
        for (uint32_t i = 0; i < f.Items.size(); ++i) {
            if (!(_itemMasks[i] & (1u << ci))) continue;
            (f.Items[i].Mat->IsTransparent() ? v.Transparent : v.Opaque).push_back(i);
        }
        // Opaque: group by queue, material and mesh so state changes stay few.
        std::sort(v.Opaque.begin(), v.Opaque.end(), [&](uint32_t a, uint32_t b) {
            const DrawItem &x = f.Items[a], &y = f.Items[b];
            if (x.Mat->RenderQueue != y.Mat->RenderQueue) return x.Mat->RenderQueue < y.Mat->RenderQueue;
            // Which material comes first does not matter, only that equal ones end up next to each
            // other; the same goes for the meshes below.
            if (x.Mat != y.Mat) return x.Mat < y.Mat;
            if (x.MeshData != y.MeshData) return x.MeshData < y.MeshData;
            // Copies of one mesh side by side, so the device can draw them as one.
            if (x.SubMesh != y.SubMesh) return x.SubMesh < y.SubMesh;
            if ((x.Block != nullptr) != (y.Block != nullptr)) return x.Block == nullptr;
            return x.ReceiveShadows < y.ReceiveShadows;
        });
        Vec3 eye = v.Position;
        std::sort(v.Transparent.begin(), v.Transparent.end(), [&](uint32_t a, uint32_t b) {
            const DrawItem &x = f.Items[a], &y = f.Items[b];
            if (x.Mat->RenderQueue != y.Mat->RenderQueue) return x.Mat->RenderQueue < y.Mat->RenderQueue;
            // Farthest first within a queue, so nearer surfaces blend over those behind them.
            // Distance is measured to the centre of the box, not to its surface.
            return glm::distance(x.WorldBounds.Center, eye) > glm::distance(y.WorldBounds.Center, eye);
        });
    }
}

void RenderModule::CollectLights(RenderFrame& f) {
    if (Light* sun = Light::Sun()) {
        f.Sun.Present = true;
        f.Sun.Direction = math::Normalized(sun->Direction());
        f.Sun.Color = ToLinear(sun->LightColor) * sun->Intensity;
        f.Sun.Shadows = sun->Shadows && Quality.ShadowResolution > 0;
        f.Sun.ShadowStrength = math::Clamp01(sun->ShadowStrength);
        f.Sun.ShadowBias = sun->ShadowBias;
    }
    // The lights that matter most to the main view: nearest to its camera, counting their reach.
    Vec3 eye = f.ShadowCamera >= 0 ? f.Cameras[f.ShadowCamera].Position : Vec3(0);
    std::vector<std::pair<float, Light*>> local;
    for (Light* l : Light::AllLights()) {
        if (l->Type == LightType::Directional || l->Intensity <= 0 || l->Range <= 0) continue;
        // Ranks by the distance to the edge of a light's reach: one 30 m away with range 25 scores
        // 5 and beats one 12 m away with range 2, which scores 10. A negative score means the eye
        // is within range.
        local.emplace_back(glm::distance(l->Position(), eye) - l->Range, l);
    }
    std::stable_sort(local.begin(), local.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Lights beyond the device's limit are dropped, the least relevant first thanks to the sort.
    for (size_t i = 0; i < local.size() && i < GlDevice::MaxLights; ++i) {
        Light* l = local[i].second;
        LightItem li;
        li.Type = l->Type == LightType::Spot ? 2 : 1;
        li.Position = l->Position();
        li.Direction = math::Normalized(l->Direction());
        li.Color = ToLinear(l->LightColor) * l->Intensity;
        li.Range = l->Range;
        if (li.Type == 2) {
            // SpotAngle is the full cone, so 60 degrees gives an outer half angle of 30 and an
            // inner one of 24.
            float half = math::Clamp(l->SpotAngle, 1.0f, 179.0f) * 0.5f * Deg2Rad;
            li.CosOuter = std::cos(half);
            li.CosInner = std::cos(half * 0.8f);
        }
        f.Lights.push_back(li);
    }
}

void RenderModule::CollectEffects(RenderFrame& f) {
    for (ParticleSystem* p : ComponentList<ParticleSystem>::Items())
        if (p->IsActiveAndEnabled() && p->Node()->IsLive() && p->ParticleCount() > 0) {
            // The frame holds a pointer, not a copy, so the system must stay alive and unchanged
            // until the device has drawn it.
            f.Particles.push_back(p);
            _stats.Particles += static_cast<int>(p->ParticleCount());
        }
    for (TrailRenderer* t : ComponentList<TrailRenderer>::Items())
        if (t->IsActiveAndEnabled() && t->Node()->IsLive() && !t->Points().empty()) f.Trails.push_back(t);
}

void RenderModule::Render() {
    // A frame nobody sees costs no culling, sorting, batching or UI drawing: only the renderers
    // whose visibility a script reads get it.
    if (CullsOnlyAskedVisibility()) {
        UpdateAskedVisibility();
        return;
    }
    // Has to run before Cull(), because BeginCull() copies the overlay pointer into the frame.
    if (_overlayCallback) _overlay = _overlayCallback();
    // Runs even when nothing is drawn afterwards, since it also refreshes the visibility flags
    // that scripts read.
    Cull(*_frame);
    // A photo is drawn even in a run that skips drawing its other frames.
    if (!_device || (!DrawFrames && !_capture)) return;
    auto t0 = Clock::now();
    _device->Render(*_frame, _stats);
    _stats.SubmitMs = Ms(t0, Clock::now());
}

}  // namespace engine
