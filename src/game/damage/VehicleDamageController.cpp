#include "game/damage/VehicleDamageController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/mesh/PerlinNoise.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/DetachableObject.h"
#include "game/parts/MoveableDO.h"
#include "game/vehicle/CarController.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float Epsilon = 0.00001f;

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertex arrays are read as packed floats");

/// Vertices per block of the dent loop's vector distance test.
constexpr size_t BlockVerts = 16;

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));

/// Triangles per run of the normal pass's skip test.
constexpr size_t ChunkTris = 32;

inline Float4 Load3(const Vec3& v) { return Float4{v.x, v.y, v.z, 0}; }

/// Vertex i of n in one load where a fourth float follows it; the fourth lane is cleared.
inline Float4 LoadVertex(const Vec3* v, size_t n, size_t i) {
    if (i + 1 >= n) return Load3(v[i]);
    Float4 x;
    std::memcpy(&x, &v[i], sizeof x);
    return (Float4)((Int4)x & Int4{-1, -1, -1, 0});
}

/// glm::cross(b - a, c - a) in one register: each lane the same products and difference.
inline Float4 Cross4(Float4 a, Float4 b, Float4 c) {
    Float4 p = b - a, q = c - a;
    Float4 p1 = __builtin_shufflevector(p, p, 1, 2, 0, 3), q1 = __builtin_shufflevector(q, q, 1, 2, 0, 3);
    Float4 p2 = __builtin_shufflevector(p, p, 2, 0, 1, 3), q2 = __builtin_shufflevector(q, q, 2, 0, 1, 3);
    return p1 * q2 - q1 * p2;
}

/// False only when every vertex of [v, v + BlockVerts) is at least sqrt(cut2) from lp; d2 gets the
/// squared distances. Each lane repeats the scalar distance's operations in order, so the values
/// are the loop's own; the vertices are read as they are now, so no earlier write can make the
/// answer stale.
bool BlockDistances(const Vec3* v, const Vec3& lp, float cut2, float* d2out) {
    const float* f = reinterpret_cast<const float*>(v);
    const Float4 lx = {lp.x, lp.x, lp.x, lp.x}, ly = {lp.y, lp.y, lp.y, lp.y}, lz = {lp.z, lp.z, lp.z, lp.z};
    const Float4 cut = {cut2, cut2, cut2, cut2};
    Int4 far = {-1, -1, -1, -1};
    for (size_t j = 0; j < BlockVerts * 3; j += 12) {
        // Four packed vertices in three loads, split into x, y and z lanes.
        Float4 a, b, c;
        std::memcpy(&a, f + j, sizeof a);
        std::memcpy(&b, f + j + 4, sizeof b);
        std::memcpy(&c, f + j + 8, sizeof c);
        Float4 xs = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 3, 6, 7), c, 0, 1, 2, 5);
        Float4 ys = __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 4, 7, 7), c, 0, 1, 2, 6);
        Float4 zs = __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 5, 5, 5), c, 0, 1, 4, 7);
        Float4 dx = xs - lx;
        Float4 dy = ys - ly;
        Float4 dz = zs - lz;
        Float4 d2 = (dx * dx + dy * dy) + dz * dz;
        std::memcpy(d2out + j / 3, &d2, sizeof d2);
        far &= d2 >= cut;  // false for a NaN distance, which the scalar test lets through
    }
    return (far[0] & far[1] & far[2] & far[3]) == 0;
}

/// The box of the count (<= BlockVerts) vertices at v; endless when any coordinate is not finite,
/// so such a run is always measured vertex by vertex, as the scalar test lets NaN through.
void MeasureBlock(const Vec3* v, size_t count, game::DamageMeshData::BlockBox& box) {
    Vec3 lo = v[0], hi = v[0];
    bool finite = true;
    for (size_t i = 0; i < count; ++i) {
        const Vec3& p = v[i];
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (!finite) {
        lo = Vec3(-std::numeric_limits<float>::infinity());
        hi = Vec3(std::numeric_limits<float>::infinity());
    }
    box = {{lo.x, lo.y, lo.z, 0}, {hi.x, hi.y, hi.z, 0}};
}

void MeasureAllBlocks(game::DamageMeshData& e) {
    const size_t n = e.Verts.size(), blocks = (n + BlockVerts - 1) / BlockVerts;
    e.BlockBounds.resize(blocks);
    for (size_t b = 0; b < blocks; ++b)
        MeasureBlock(e.Verts.data() + b * BlockVerts, std::min(BlockVerts, n - b * BlockVerts), e.BlockBounds[b]);
    e.BlockBoundsFresh = true;
}

/// False when no point of the box is nearer lp than sqrt(cut2). Per axis the gap to the box is never
/// more than a vertex inside it has after rounding (subtraction and squaring round monotonically),
/// and the sum runs in the vertex distance's order, so no vertex the scalar test keeps is lost.
inline bool BoxMayReach(const game::DamageMeshData::BlockBox& box, const Float4& lp, float cut2) {
    Float4 lo, hi;
    std::memcpy(&lo, box.Lo, sizeof lo);
    std::memcpy(&hi, box.Hi, sizeof hi);
    const Float4 zero = {0, 0, 0, 0};
    Float4 below = lo - lp, above = lp - hi;
    Float4 gap = below > zero ? below : zero;
    gap = above > gap ? above : gap;
    Float4 g2 = gap * gap;
    return !((g2[0] + g2[1]) + g2[2] >= cut2);
}

/// The mesh's bounds of n packed vertices: the same minimum and maximum as the engine's scan
/// (NaN is skipped unless the first vertex has it), four vertices' floats a step.
engine::Bounds VertexBounds(const Vec3* v, size_t n) {
    if (n == 0) return engine::Bounds::FromMinMax(Vec3(0), Vec3(0));
    const float* f = reinterpret_cast<const float*>(v);
    // Per lane `b < a ? b : a` (and `b > a`), as the scalar scan picks, through masks.
    auto pick = [](Float4 a, Float4 b, Int4 takeB) { return (Float4)(((Int4)b & takeB) | ((Int4)a & ~takeB)); };
    auto vmin = [&](Float4 a, Float4 b) { return pick(a, b, b < a); };
    auto vmax = [&](Float4 a, Float4 b) { return pick(a, b, b > a); };
    // Lane k of the three registers holds the component (3 * reg + k) % 3 of the vertices.
    Float4 lo[3], hi[3];
    const Vec3 p = v[0];
    lo[0] = hi[0] = Float4{p.x, p.y, p.z, p.x};
    lo[1] = hi[1] = Float4{p.y, p.z, p.x, p.y};
    lo[2] = hi[2] = Float4{p.z, p.x, p.y, p.z};
    const size_t quads = n / 4;
    for (size_t q = 0; q < quads; ++q) {
        const float* g = f + q * 12;
        for (int r = 0; r < 3; ++r) {
            Float4 x;
            std::memcpy(&x, g + r * 4, sizeof x);
            lo[r] = vmin(lo[r], x);
            hi[r] = vmax(hi[r], x);
        }
    }
    Vec3 mn = p, mx = p;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) {
            const int axis = (r * 4 + k) % 3;
            if (lo[r][k] < mn[axis]) mn[axis] = lo[r][k];
            if (hi[r][k] > mx[axis]) mx[axis] = hi[r][k];
        }
    for (size_t i = quads * 4; i < n; ++i) {
        mn = glm::min(mn, v[i]);
        mx = glm::max(mx, v[i]);
    }
    return engine::Bounds::FromMinMax(mn, mx);
}

void ForgetDents(game::DamageMeshData& e) {
    std::fill(e.DentedBlocks.begin(), e.DentedBlocks.end(), uint8_t{0});
    e.VertsWrittenOutside = false;
}

bool BoxesOverlap(const Vec3& center, float half, const engine::Bounds& b) {
    Vec3 mn = b.Min(), mx = b.Max();
    return center.x + half >= mn.x && center.x - half <= mx.x && center.y + half >= mn.y &&
           center.y - half <= mx.y && center.z + half >= mn.z && center.z - half <= mx.z;
}
}  // namespace

void DamageableObjectData::ApplyDamage() {
    if (Damage > 0 && Object) Object->SetDamage(Damage);
    Damage = 0;
}

std::vector<uint32_t> SelectHullIndices(const std::vector<Vec3>& verts, size_t maxPoints) {
    std::vector<uint32_t> out;
    if (verts.size() <= maxPoints) {
        for (uint32_t i = 0; i < verts.size(); ++i) out.push_back(i);
        return out;
    }
    // Extremes along evenly spread directions: the dented hull keeps the same spanning vertices,
    // so each rebuild copies a fixed, small set instead of re-hulling every vertex.
    const float golden = 2.39996323f;
    for (size_t i = 0; i < maxPoints; ++i) {
        float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(maxPoints);
        float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        float a = golden * static_cast<float>(i);
        Vec3 d(std::cos(a) * r, y, std::sin(a) * r);
        uint32_t best = 0;
        float bestDot = -engine::MaxFloat;
        for (uint32_t k = 0; k < verts.size(); ++k) {
            float v = glm::dot(verts[k], d);
            if (v > bestDot) bestDot = v, best = k;
        }
        if (std::find(out.begin(), out.end(), best) == out.end()) out.push_back(best);
    }
    return out;
}

engine::AnimationCurve VehicleDamageController::DefaultSmoothRestoreCurve() {
    engine::Keyframe a(0, 0, -0.8f, -0.8f);
    a.InWeight = 0;
    a.OutWeight = 0.8f;
    engine::Keyframe b(1, 1, -1.4f, -1.4f);
    b.InWeight = 0.7f;
    b.OutWeight = -0.1f;
    return engine::AnimationCurve({a, b});
}

VehicleDamageController::VehicleDamageController() = default;
VehicleDamageController::~VehicleDamageController() = default;

Vec3 VehicleDamageController::CenterPoint() const {
    return TR ? TR->TransformPoint(LocalCenterPoint) : LocalCenterPoint;
}

void VehicleDamageController::OnStart() { SetUp(); }

bool VehicleDamageController::IsIgnoredBelow(const engine::SceneNode& node) const {
    for (auto& ignore : IgnoreFindInChildsMeshesAndColliders)
        if (ignore && &node != ignore.Get() && node.IsChildOf(ignore.Get())) return true;
    return false;
}

bool VehicleDamageController::IsIgnoredCollider(const engine::Collider* c) const {
    for (auto& ignore : IgnoreDeformColliders)
        if (ignore.Get() == c) return true;
    return false;
}

void VehicleDamageController::AttachShape(DamageMeshData& entry, engine::MeshCollider* collider) {
    engine::SceneNode* node = entry.Node.Get();
    // A moving body gets hulls: a triangle mesh suits static ground only.
    if (RB) {
        auto* hull = node->GetComponent<engine::ConvexHullCollider>();
        if (!hull) {
            hull = node->AddComponent<engine::ConvexHullCollider>();
            hull->Center = collider->Center;
            hull->IsTrigger = collider->IsTrigger;
            hull->Friction = collider->Friction;
            hull->Bounciness = collider->Bounciness;
            hull->SetEnabled(collider->Enabled());
        }
        collider->SetEnabled(false);
        entry.Hull.Reset(hull);
        entry.HullIndices = SelectHullIndices(entry.Verts, MaxHullPoints);
        UploadShape(entry);
    } else {
        entry.Collider.Reset(collider);
    }
}

void VehicleDamageController::SetUp() {
    if (_setUp || !Node()) return;
    _setUp = true;
    TR.Reset(Node());
    RB.Reset(Node()->GetComponent<engine::RigidBody>());
    Controller.Reset(Node()->GetComponent<CarController>());
    InitialMass = RB ? RB->Mass() : 0;

    DamageableMeshes.clear();
    for (auto* holder : Node()->GetComponentsInChildren<engine::MeshHolder>(false)) {
        if (std::find(IgnoreDeformMeshes.begin(), IgnoreDeformMeshes.end(), holder) != IgnoreDeformMeshes.end())
            continue;
        if (!holder->SharedMesh() || !holder->SharedMesh()->Readable || IsIgnoredBelow(*holder->Node())) continue;
        DamageMeshData entry;
        entry.Node.Reset(holder->Node());
        entry.Holder.Reset(holder);
        holder->GetMesh();
        entry.Mesh = holder->CurrentMesh();
        entry.Mesh->RecalculateBounds();  // the cull test needs bounds even if the asset never set them
        entry.InitialVerts = entry.Mesh->Vertices;
        entry.Verts = entry.Mesh->Vertices;
        DamageableMeshes.push_back(std::move(entry));
        auto& added = DamageableMeshes.back();
        auto* collider = holder->Node()->GetComponent<engine::MeshCollider>();
        if (collider && !IsIgnoredCollider(collider)) {
            if (!RB) collider->SetMesh(added.Mesh);
            AttachShape(added, collider);
        } else if (auto* hull = holder->Node()->GetComponent<engine::ConvexHullCollider>();
                   hull && RB && !IsIgnoredCollider(hull)) {
            added.Hull.Reset(hull);
            added.HullIndices = SelectHullIndices(added.Verts, MaxHullPoints);
            UploadShape(added);
        }
    }
    if (DamageableMeshes.empty())
        engine::Log::Error("DeformMeshes not found (Maybe the 'Read/Write Enabled' checkbox is disabled)");

    for (auto* collider : Node()->GetComponentsInChildren<engine::MeshCollider>(false)) {
        if (IsIgnoredCollider(collider) || !collider->GetMesh() || !collider->GetMesh()->Readable ||
            IsIgnoredBelow(*collider->Node()))
            continue;
        bool held = false;
        for (auto& e : DamageableMeshes) held = held || e.Collider.Get() == collider || e.Node.Get() == collider->Node();
        if (held) continue;
        DamageMeshData entry;
        entry.Node.Reset(collider->Node());
        entry.Mesh = collider->GetMesh()->Clone();
        entry.Mesh->RecalculateBounds();
        entry.InitialVerts = entry.Mesh->Vertices;
        entry.Verts = collider->GetMesh()->Vertices;
        entry.ShapeUsesPrivateMesh = false;
        DamageableMeshes.push_back(std::move(entry));
        AttachShape(DamageableMeshes.back(), collider);
    }

    DetachableObjects.clear();
    for (auto* d : Node()->GetComponentsInChildren<DetachableObject>(false)) DetachableObjects.emplace_back(d);
    DamageableObjects.clear();
    for (auto* d : Node()->GetComponentsInChildren<DamageableObject>(false)) DamageableObjects.push_back({engine::Ref<DamageableObject>(d), 0});
    MoveObjects.clear();
    for (auto* m : Node()->GetComponentsInChildren<MoveableDO>(true)) MoveObjects.emplace_back(m);

    Vec3 sum(0);
    size_t count = 0;
    for (auto& e : DamageableMeshes) {
        Vec3 offset = e.Node->LocalPosition();
        for (auto& v : e.Verts) sum += v + offset;
        count += e.Verts.size();
    }
    _normalCaches.assign(DamageableMeshes.size(), NormalCache{});
    for (size_t i = 0; i < DamageableMeshes.size(); ++i) {
        auto& e = DamageableMeshes[i];
        if (e.Mesh) BuildTopology(_normalCaches[i], *e.Mesh);
        std::vector<Vec3> working = std::move(e.Verts);
        e.Verts = e.InitialVerts;
        MeasureAllBlocks(e);
        e.InitialBlockBounds = e.BlockBounds;
        e.Verts = std::move(working);
        e.BlockBoundsFresh = false;  // a shape-only entry may start from other vertices than its initial ones
    }
    // No vertices at all: the root's origin rather than a division by zero.
    LocalCenterPoint = count > 0 ? sum / static_cast<float>(count) : Vec3(0);
}

void VehicleDamageController::RebuildFalloff() {
    _falloffBuilt = true;
    _falloffKeys = DamageDistanceCurve.Keys();
    _falloffSegments.clear();
    const auto& keys = _falloffKeys;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& k0 = keys[i];
        const auto& k1 = keys[i + 1];
        FalloffSegment g;
        g.T0 = k0.Time;
        g.T1 = k1.Time;
        g.Span = k1.Time - k0.Time;
        g.V0 = k0.Value;
        g.V1 = k1.Value;
        g.M0 = k0.OutTangent * g.Span;
        g.M1 = k1.InTangent * g.Span;
        g.Step = !std::isfinite(k0.OutTangent) || !std::isfinite(k1.InTangent);
        _falloffSegments.push_back(g);
    }
    _falloffCells.fill(0);
    _falloffCellScale = 0;
    // No keys weigh 0 everywhere, one key its value: both fall out of the end tests.
    _falloffFirstTime = keys.empty() ? engine::MaxFloat : keys.front().Time;
    _falloffLastTime = keys.empty() ? engine::MaxFloat : keys.back().Time;
    _falloffFirstValue = keys.empty() ? 0.0f : keys.front().Value;
    _falloffLastValue = keys.empty() ? 0.0f : keys.back().Value;
    _falloffVector = !_falloffSegments.empty() && _falloffSegments.size() <= 8;
    for (size_t i = 0; i + 1 < keys.size(); ++i) _falloffVector = _falloffVector && keys[i + 1].Time > keys[i].Time;
    if (_falloffSegments.empty()) return;
    float t0 = keys.front().Time, range = keys.back().Time - t0;
    _falloffCellScale = static_cast<float>(_falloffCells.size()) / range;
    size_t seg = 0;
    for (size_t c = 0; c < _falloffCells.size(); ++c) {
        float start = t0 + range * static_cast<float>(c) / static_cast<float>(_falloffCells.size());
        while (seg + 1 < _falloffSegments.size() && start >= _falloffSegments[seg].T1) ++seg;
        _falloffCells[c] = static_cast<uint32_t>(seg);
    }
}

inline float VehicleDamageController::FalloffAt(float t) const {
    if (!(t > _falloffFirstTime)) return _falloffFirstValue;  // NaN holds the first value too
    if (t >= _falloffLastTime) return _falloffLastValue;
    size_t i = 0;
    if (_falloffSegments.size() > 1) {
        float cell = (t - _falloffFirstTime) * _falloffCellScale;
        i = _falloffCells[cell < static_cast<float>(_falloffCells.size()) ? static_cast<size_t>(cell) : _falloffCells.size() - 1];
        // The cell start is rounded: the segment may still lie one or more keys either way.
        while (i + 1 < _falloffSegments.size() && t >= _falloffSegments[i].T1) ++i;
        while (i > 0 && t < _falloffSegments[i].T0) --i;
    }
    const FalloffSegment& g = _falloffSegments[i];
    if (g.Step) return g.V0;
    // The same operations in the same order as the curve's own evaluation.
    float s = (t - g.T0) / g.Span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * g.V0 + h10 * g.M0 + h01 * g.V1 + h11 * g.M1;
}

float VehicleDamageController::DistanceWeight(float ratio) {
    if (!_falloffBuilt || DamageDistanceCurve.Keys() != _falloffKeys) RebuildFalloff();
    return FalloffAt(ratio);
}

void VehicleDamageController::OnPhysicsStep() { ChecDamageQueue(); }

void VehicleDamageController::OnContactEnter(const engine::Collision& collision) { HandleCollision(collision, false); }
void VehicleDamageController::OnContactStay(const engine::Collision& collision) { HandleCollision(collision, true); }

void VehicleDamageController::HandleCollision(const engine::Collision& collision, bool fromStayCollistion) {
    if (!_setUp) SetUp();
    float impulse = glm::length(collision.Impulse);
    if (impulse / engine::Time::FixedDeltaTime() < MinCollisionForce ||
        static_cast<int>(DamageQueue.size()) > MaxDamageQueueCount)
        return;

    float ki = engine::math::Clamp(impulse * 0.001f, 0.0f, MaxImpulseMagnitude);
    Vec3 velocity = collision.RelativeVelocity;
    float v = glm::length(velocity);

    float massFactor = 1;
    if (collision.Body && !collision.Body->IsKinematic() && RB && RB->Mass() > 0) {
        float r = engine::math::Clamp01(collision.Body->Mass() / RB->Mass());
        massFactor = r <= 0.1f ? std::sqrt(r) : 1.0f;
    }

    float strength = fromStayCollistion ? std::max(v, ki) : v;
    if (strength * DamageFactor > 1) {
        Vec3 force(0), normal(0);
        if (fromStayCollistion && ki > v) {
            force = collision.Impulse * 0.001f;
            if (glm::length(force) > MaxImpulseMagnitude) force = glm::normalize(force) * MaxImpulseMagnitude;
            normal = impulse > Epsilon ? collision.Impulse / impulse : Vec3(0);
        }
        int n = std::min(static_cast<int>(collision.Contacts.size()), std::max(MaxContactPoints, 0));
        Vec3 center = CenterPoint();
        for (int i = 0; i < n; ++i) {
            const auto& contact = collision.Contacts[static_cast<size_t>(i)];
            Vec3 f, nrm;
            if (!fromStayCollistion) {
                f = velocity;
                nrm = contact.Normal;
            } else {
                if (v > ki) {
                    force = velocity;
                    normal = contact.Normal;
                }
                f = force;
                nrm = normal;
                // Point the force into the car whatever side the impulse came from.
                if (glm::dot(f, contact.Point - center) > 0) {
                    f = -f;
                    nrm = -nrm;
                }
            }
            DamageData data;
            data.DamagePoint = contact.Point;
            data.DamageForce = f;
            data.SurfaceNormal = nrm;
            data.MassFactor = massFactor;
            data.DamageMultiplier = 1.0f / static_cast<float>(n);
            DamageQueue.push_back(data);
            if (EnableLogAndGizmo) {
                CurrentGizmoIndex = (CurrentGizmoIndex + 1) % static_cast<int>(GizmosData.size());
                GizmosData[static_cast<size_t>(CurrentGizmoIndex)] = {contact.Point, nrm, f};
            }
        }
        if (EnableLogAndGizmo) {
            if (v > ki || !fromStayCollistion)
                engine::Log::Info(engine::Format("relativeVelocity {0}", v));
            else
                engine::Log::Info(engine::Format("impuls {0}", ki));
        }
        if (!fromStayCollistion) ChecDamageQueue();
    }
    CollisionEvent.Invoke(collision);
}

void VehicleDamageController::ChecDamageQueue() {
    if (DamageQueue.empty()) return;
    for (int i = 0; i < MaxContactPoints && !DamageQueue.empty(); ++i) {
        DamageData data = DamageQueue.front();
        DamageQueue.pop_front();
        DoSetDamage(data);
    }
    FinalizeDamage();
}

void VehicleDamageController::DoSetDamage(const DamageData& data) {
    if (!_setUp) SetUp();
    Dent dent;
    if (!MeasureDent(data, dent)) return;
    if (!_falloffBuilt || DamageDistanceCurve.Keys() != _falloffKeys) RebuildFalloff();
    DentMeshes(dent);
    ProposePartDamage(dent, data.DamageMultiplier);
    PushMoveables(dent);
    LoosenPanels(dent);
    OnDamageAction.SafeInvoke(data);
}

bool VehicleDamageController::MeasureDent(const DamageData& data, Dent& dent) const {
    Vec3 p = data.DamagePoint;
    Vec3 force = data.DamageForce;
    float f = glm::length(force);
    if (f > MaxCollisionMagnitude && f > 0) {
        force *= MaxCollisionMagnitude / f;
        f = MaxCollisionMagnitude;
    }
    Vec3 dir = f > Epsilon ? force / f : Vec3(0);
    float a = engine::math::Clamp01(glm::dot(data.SurfaceNormal, dir));
    Vec3 center = CenterPoint();
    Vec3 toCenter = center - p;
    float centerDist = glm::length(toCenter);
    Vec3 t = centerDist > Epsilon ? toCenter / centerDist : Vec3(0);
    float k = a * (glm::dot(dir, t) + 1) * 0.3f;
    if (k <= 0.02f) return false;  // a glancing hit, or one pushing away from the car's middle

    float damage = f * DamageFactor * data.MassFactor;
    float radius = MaxDeformRadiusInMaxMag * damage / MaxCollisionMagnitude;
    float r2 = radius * radius;
    if (!(r2 > 0)) return false;
    dent.Point = p;
    dent.Force = force;
    dent.K = k;
    dent.Damage = damage;
    dent.Radius = radius;
    dent.R2 = r2;
    dent.InvR2 = 1.0f / r2;
    dent.Scale = DamageFactor * k * 0.01f;
    return true;
}

void VehicleDamageController::FalloffMany(const float* t, float* w, size_t n) const {
    // Four ratios at a time, each lane through the same operations as FalloffAt; curves the lanes
    // cannot share a segment search for (unsorted or many keys) go one by one.
    if (!_falloffVector) {
        for (size_t i = 0; i < n; ++i) w[i] = FalloffAt(t[i]);
        return;
    }
    const size_t segs = _falloffSegments.size();
    const FalloffSegment* sg = _falloffSegments.data();
    auto splat = [](float f) { return Float4{f, f, f, f}; };
    const Float4 first = splat(_falloffFirstTime), last = splat(_falloffLastTime);
    const Float4 firstValue = splat(_falloffFirstValue), lastValue = splat(_falloffLastValue);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Float4 x;
        std::memcpy(&x, t + i, sizeof x);
        Float4 t0{}, span{}, v0{}, v1{}, m0{}, m1{};
        Int4 step{};
        if (segs == 1) {
            t0 = splat(sg->T0), span = splat(sg->Span), v0 = splat(sg->V0), v1 = splat(sg->V1);
            m0 = splat(sg->M0), m1 = splat(sg->M1);
            step = Int4{} - (sg->Step ? 1 : 0);
        } else {
            // Keys rise strictly, so the segment is the count of inner keys at or before t.
            Int4 seg = {0, 0, 0, 0};
            for (size_t k = 0; k + 1 < segs; ++k) seg -= (x >= splat(sg[k].T1));
            for (int l = 0; l < 4; ++l) {
                const FalloffSegment& g = sg[seg[l]];
                t0[l] = g.T0, span[l] = g.Span, v0[l] = g.V0, v1[l] = g.V1, m0[l] = g.M0, m1[l] = g.M1;
                step[l] = g.Step ? -1 : 0;
            }
        }
        Float4 s = (x - t0) / span;
        Float4 s2 = s * s, s3 = s2 * s;
        Float4 h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        Float4 h10 = s3 - 2.0f * s2 + s;
        Float4 h01 = -2.0f * s3 + 3.0f * s2;
        Float4 h11 = s3 - s2;
        Float4 r = h00 * v0 + h10 * m0 + h01 * v1 + h11 * m1;
        r = step ? v0 : r;
        r = x >= last ? lastValue : r;
        r = x > first ? r : firstValue;  // NaN holds the first value too
        std::memcpy(w + i, &r, sizeof r);
    }
    for (; i < n; ++i) w[i] = FalloffAt(t[i]);
}

void VehicleDamageController::DentMeshes(const Dent& dent) {
    for (auto& e : DamageableMeshes) {
        if (!e.Node || !e.Mesh) continue;
        Vec3 lp = e.Node->InverseTransformPoint(dent.Point);
        // The cull box must hold the whole dent sphere, so its half-size is the radius.
        if (!BoxesOverlap(lp, dent.Radius, e.Mesh->LocalBounds())) continue;
        Vec3 step = e.Node->InverseTransformDirection(dent.Force) * (dent.Scale * DeformMultiplier);
        const float r2 = dent.R2, invR2 = dent.InvR2;
        const float noiseSize = static_cast<float>(NoiseSize);
        Vec3* v = e.Verts.data();
        const size_t n = e.Verts.size(), blocked = n - n % BlockVerts;
        const size_t blocks = (n + BlockVerts - 1) / BlockVerts;
        if (e.DentedBlocks.size() != blocks) {
            e.DentedBlocks.assign(blocks, 0);
            e.VertsWrittenOutside = true;
        }
        uint8_t* dented = e.DentedBlocks.data();
        // Stages over the whole mesh, each a tight loop: the vertices inside the sphere are gathered
        // with their falloff ratios and noise inputs, then weighed, then modulated, then moved. Each
        // vertex gets the same operations as the one-vertex-at-a-time loop; noise reads it before
        // it moves. The scratch keeps its capacity, so a pass allocates nothing after the first.
        DentScratch& sc = _dentScratch;
        if (sc.Index.size() < n + 4) {
            sc.Index.resize(n + 4);
            sc.Ratio.resize(n + 4);
            sc.NoiseX.resize(n + 4);
            sc.NoiseY.resize(n + 4);
            sc.Weight.resize(n + 4);
            sc.Noise.resize(n + 4);
        }
        uint32_t* index = sc.Index.data();
        float* ratio = sc.Ratio.data();
        float* nx = sc.NoiseX.data();
        float* ny = sc.NoiseY.data();
        size_t k = 0;
        auto gather = [&](size_t from, size_t count, const float* d2) {
            bool hit = false;
            for (size_t j = 0; j < count; ++j) {
                const Vec3& y = v[from + j];
                index[k] = static_cast<uint32_t>(from + j);
                ratio[k] = d2[j] * invR2;
                nx[k] = noiseSize * y.x;
                ny[k] = noiseSize * y.y;
                const bool in = !(d2[j] >= r2);  // a NaN distance is let through
                k += in;
                hit = hit || in;
            }
            return hit;
        };
        // Blocks wholly outside the sphere are skipped; the margin only widens what is kept.
        const float cut2 = dent.R2 * 1.0001f;
        float d2[BlockVerts];
        if (!e.BlockBoundsFresh || e.BlockBounds.size() != blocks) MeasureAllBlocks(e);
        const DamageMeshData::BlockBox* boxes = e.BlockBounds.data();
        const Float4 lp4 = {lp.x, lp.y, lp.z, 0};
        for (size_t i = 0; i < blocked; i += BlockVerts)
            if (BoxMayReach(boxes[i / BlockVerts], lp4, cut2) && BlockDistances(v + i, lp, cut2, d2) && gather(i, BlockVerts, d2))
                dented[i / BlockVerts] = 1;
        for (size_t j = blocked; j < n; ++j) {
            Vec3 d = v[j] - lp;
            d2[j - blocked] = glm::dot(d, d);
        }
        if (gather(blocked, n - blocked, d2)) dented[blocked / BlockVerts] = 1;
        if (k == 0) continue;
        // Pad the vector tail with harmless lanes.
        for (size_t j = k; j < k + 4; ++j) ratio[j] = nx[j] = ny[j] = 0;
        float* weight = sc.Weight.data();
        FalloffMany(ratio, weight, k);
        if (UseNoise) {
            float* noise = sc.Noise.data();
            engine::PerlinNoise::SampleMany(nx, ny, noise, k);
            // A vertex the falloff leaves in place keeps its zero weight, whatever its sign.
            for (size_t j = 0; j < k; j += 4) {
                Float4 w, z;
                std::memcpy(&w, weight + j, sizeof w);
                std::memcpy(&z, noise + j, sizeof z);
                w = w != 0 ? w * (z + 0.5f) : w;
                std::memcpy(weight + j, &w, sizeof w);
            }
        }
        // A moved vertex widens its run's box: still around every vertex, if looser than a new measure
        // (a NaN makes it endless). The list ascends, so each run's box is loaded and stored once.
        DamageMeshData::BlockBox* boxesOut = e.BlockBounds.data();
        size_t run = SIZE_MAX;
        Float4 lo{}, hi{};
        Int4 nan{};
        auto flush = [&] {
            if (run == SIZE_MAX) return;
            if (nan[0] | nan[1] | nan[2]) {
                constexpr float inf = std::numeric_limits<float>::infinity();
                lo = Float4{-inf, -inf, -inf, 0}, hi = Float4{inf, inf, inf, 0};
            }
            std::memcpy(boxesOut[run].Lo, &lo, sizeof lo);
            std::memcpy(boxesOut[run].Hi, &hi, sizeof hi);
        };
        for (size_t j = 0; j < k; ++j)
            if (weight[j] != 0) {
                Vec3& y = v[index[j]];
                y += step * weight[j];
                if (index[j] / BlockVerts != run) {
                    flush();
                    run = index[j] / BlockVerts;
                    std::memcpy(&lo, boxesOut[run].Lo, sizeof lo);
                    std::memcpy(&hi, boxesOut[run].Hi, sizeof hi);
                    nan = Int4{};
                }
                const Float4 q = {y.x, y.y, y.z, 0};
                nan |= q != q;
                lo = q < lo ? q : lo;
                hi = q > hi ? q : hi;
            }
        flush();
        e.Damaged = true;
    }
}

void VehicleDamageController::ProposePartDamage(const Dent& dent, float damageMultiplier) {
    for (auto& d : DamageableObjects) {
        DamageableObject* part = d.Object.Get();
        if (!part || part->Health <= 0) continue;
        Vec3 c = part->Node()->TransformPoint(part->LocalCenterPoint());
        Vec3 diff = c - dent.Point;
        float d2 = glm::dot(diff, diff);
        if (d2 < dent.R2) d.TrySetMaxDamage(dent.K * dent.Damage * DamageDistanceCurve.Evaluate(d2 * dent.InvR2) * damageMultiplier);
    }
}

void VehicleDamageController::PushMoveables(const Dent& dent) {
    engine::SceneNode* steerWheel = Controller ? Controller->SteerWheel.Get() : nullptr;
    for (auto& m : MoveObjects) {
        MoveableDO* part = m.Get();
        if (!part || part->Health <= 0 || part->Node() == steerWheel) continue;
        Vec3 c = part->Node()->TransformPoint(part->LocalCenterPoint());
        Vec3 diff = c - dent.Point;
        float d2 = glm::dot(diff, diff);
        if (d2 >= dent.R2) continue;
        Vec3 lf = part->Node()->InverseTransformDirection(dent.Force);
        part->MoveObject(lf * dent.Scale * DamageDistanceCurve.Evaluate(d2 * dent.InvR2) * DeformMultiplier);
    }
}

void VehicleDamageController::LoosenPanels(const Dent& dent) {
    for (auto& ref : DetachableObjects) {
        DetachableObject* part = ref.Get();
        if (!part) continue;
        Vec3 lp = part->Node()->InverseTransformPoint(dent.Point);
        for (const Vec3& q : part->DamageCheckPoints) {
            Vec3 diff = q - lp;
            float d2 = glm::dot(diff, diff);
            if (d2 < dent.R2) part->SetDamageForce(dent.Damage * dent.K * DamageDistanceCurve.Evaluate(d2 * dent.InvR2));
        }
    }
}

VehicleDamageController::NormalCache* VehicleDamageController::CacheFor(const DamageMeshData& e) {
    if (_normalCaches.size() != DamageableMeshes.size()) _normalCaches.resize(DamageableMeshes.size());
    auto i = static_cast<size_t>(&e - DamageableMeshes.data());
    return i < _normalCaches.size() ? &_normalCaches[i] : nullptr;
}

bool VehicleDamageController::SameTopology(const NormalCache& c, const engine::Mesh& m) {
    if (c.Mesh != &m || c.FirstTri.size() != m.Vertices.size() + 1) return false;
    size_t k = 0;
    const size_t n = m.Vertices.size();
    for (const auto& sm : m.SubMeshes)
        for (size_t i = 0; i + 2 < sm.Indices.size(); i += 3) {
            uint32_t a = sm.Indices[i], b = sm.Indices[i + 1], d = sm.Indices[i + 2];
            if (a >= n || b >= n || d >= n) continue;
            if (k + 3 > c.Corners.size() || c.Corners[k] != a || c.Corners[k + 1] != b || c.Corners[k + 2] != d) return false;
            k += 3;
        }
    return k == c.Corners.size();
}

void VehicleDamageController::BuildTopology(NormalCache& c, const engine::Mesh& m) {
    c.Mesh = &m;
    c.Version = 0;
    const size_t n = m.Vertices.size();
    c.Corners.clear();
    // Triangles the engine's normal pass skips (an index out of range) are left out here too.
    for (const auto& sm : m.SubMeshes)
        for (size_t i = 0; i + 2 < sm.Indices.size(); i += 3) {
            uint32_t a = sm.Indices[i], b = sm.Indices[i + 1], d = sm.Indices[i + 2];
            if (a >= n || b >= n || d >= n) continue;
            c.Corners.insert(c.Corners.end(), {a, b, d});
        }
    c.FirstTri.assign(n + 1, 0);
    for (uint32_t v : c.Corners) ++c.FirstTri[v + 1];
    for (size_t v = 0; v < n; ++v) c.FirstTri[v + 1] += c.FirstTri[v];
    c.VertexTris.resize(c.Corners.size());
    std::vector<uint32_t> cursor(c.FirstTri.begin(), c.FirstTri.end() - 1);
    for (size_t k = 0; k < c.Corners.size(); ++k) c.VertexTris[cursor[c.Corners[k]]++] = static_cast<uint32_t>(k / 3);
    const size_t tris = c.Corners.size() / 3;
    c.FaceCross.assign(tris, PaddedCross{});
    c.ChunkLo.assign((tris + ChunkTris - 1) / ChunkTris, UINT32_MAX);
    c.ChunkHi.assign(c.ChunkLo.size(), 0);
    for (size_t k = 0; k < c.Corners.size(); ++k) {
        const size_t chunk = k / 3 / ChunkTris;
        const auto block = static_cast<uint32_t>(c.Corners[k] / BlockVerts);
        c.ChunkLo[chunk] = std::min(c.ChunkLo[chunk], block);
        c.ChunkHi[chunk] = std::max(c.ChunkHi[chunk], block);
    }
    c.MovedBefore.assign((n + BlockVerts - 1) / BlockVerts + 1, 0);
    c.Touched.assign(n, 0);
    c.TriStamp.clear();
}

namespace {
void StoreCross(PaddedCross& out, Float4 v) { std::memcpy(&out, &v, sizeof out); }

/// The normal at one vertex from its triangles' crosses, summed in triangle order and normalised
/// as the engine's full pass does, so the result is the same.
inline Vec3 VertexNormal(const PaddedCross* faces, const uint32_t* tris, uint32_t from, uint32_t to) {
    Float4 acc = {0, 0, 0, 0};
    for (uint32_t k = from; k < to; ++k) {
        Float4 f;
        std::memcpy(&f, &faces[tris[k]], sizeof f);
        acc += f;
    }
    float len = std::sqrt((acc[0] * acc[0] + acc[1] * acc[1]) + acc[2] * acc[2]);  // glm::length's order
    if (!(len > 1e-12f)) return Vec3(0, 1, 0);
    Float4 q = acc / Float4{len, len, len, len};
    return Vec3(q[0], q[1], q[2]);
}
}  // namespace

void VehicleDamageController::UpdateNormalsNear(NormalCache& c, engine::Mesh& m) {
    // Only the triangles at moved vertices get new crosses, and only their corners new normals.
    const Vec3* verts = m.Vertices.data();
    const size_t n = m.Vertices.size();
    Vec3* normals = m.Normals.data();
    const uint32_t* corners = c.Corners.data();
    const uint32_t* firstTri = c.FirstTri.data();
    const uint32_t* vertexTris = c.VertexTris.data();
    PaddedCross* faces = c.FaceCross.data();
    uint8_t* touched = c.Touched.data();
    if (c.TriStamp.size() != c.FaceCross.size() || ++c.Stamp == 0) {
        c.TriStamp.assign(c.FaceCross.size(), 0);
        c.Stamp = 1;
    }
    uint32_t* stamp = c.TriStamp.data();
    const uint32_t now = c.Stamp;
    c.TouchedList.clear();
    for (uint32_t v : c.MovedList)
        for (uint32_t k = firstTri[v]; k < firstTri[v + 1]; ++k) {
            const uint32_t t = vertexTris[k];
            if (stamp[t] == now) continue;
            stamp[t] = now;
            const uint32_t* q = corners + static_cast<size_t>(t) * 3;
            StoreCross(faces[t], Cross4(LoadVertex(verts, n, q[0]), LoadVertex(verts, n, q[1]), LoadVertex(verts, n, q[2])));
            for (int j = 0; j < 3; ++j)
                if (!touched[q[j]]) {
                    touched[q[j]] = 1;
                    c.TouchedList.push_back(q[j]);
                }
        }
    for (uint32_t v : c.TouchedList) {
        touched[v] = 0;
        normals[v] = VertexNormal(faces, vertexTris, firstTri[v], firstTri[v + 1]);
    }
}

void VehicleDamageController::UpdateNormalsAround(NormalCache& c, engine::Mesh& m) {
    // A small dent walks its moved vertices' triangles; a large one (a third of the body) scans
    // every triangle in order instead, which the branch predictor copes with far better.
    if (c.MovedList.size() * 16 < c.FaceCross.size()) {
        UpdateNormalsNear(c, m);
        return;
    }
    const Vec3* verts = m.Vertices.data();
    Vec3* normals = m.Normals.data();
    const uint32_t* corners = c.Corners.data();
    const uint32_t* firstTri = c.FirstTri.data();
    const uint32_t* vertexTris = c.VertexTris.data();
    PaddedCross* faces = c.FaceCross.data();
    const size_t n = m.Vertices.size();
    if (c.Moved.size() != n) c.Moved.assign(n, 0);
    uint8_t* moved = c.Moved.data();
    // Which vertex blocks hold a moved vertex, as counts so a run of triangles tests its range at once.
    uint32_t* before = c.MovedBefore.data();
    const size_t blocks = c.MovedBefore.size() - 1;
    std::fill(c.MovedBefore.begin(), c.MovedBefore.end(), 0u);
    for (uint32_t v : c.MovedList) {
        moved[v] = 1;
        before[v / BlockVerts + 1] = 1;
    }
    for (size_t b = 0; b < blocks; ++b) before[b + 1] += before[b];
    uint8_t* touched = c.Touched.data();
    const size_t triCount = c.FaceCross.size();
    for (size_t chunk = 0; chunk < c.ChunkLo.size(); ++chunk) {
        if (before[c.ChunkHi[chunk] + 1] == before[c.ChunkLo[chunk]]) continue;
        const size_t end = std::min(triCount, (chunk + 1) * ChunkTris);
        for (size_t t = chunk * ChunkTris; t < end; ++t) {
            const uint32_t* q = corners + t * 3;
            if (!(moved[q[0]] | moved[q[1]] | moved[q[2]])) continue;
            StoreCross(faces[t], Cross4(LoadVertex(verts, n, q[0]), LoadVertex(verts, n, q[1]), LoadVertex(verts, n, q[2])));
            touched[q[0]] = touched[q[1]] = touched[q[2]] = 1;
        }
    }
    for (uint32_t v : c.MovedList) moved[v] = 0;
    for (size_t v = 0; v < n; ++v) {
        // Eight untouched vertices at a time: most of the body is far from the dents.
        if ((v & 7) == 0 && v + 8 <= n) {
            uint64_t eight;
            std::memcpy(&eight, touched + v, sizeof eight);
            if (eight == 0) {
                v += 7;
                continue;
            }
        }
        if (!touched[v]) continue;
        touched[v] = 0;
        normals[v] = VertexNormal(faces, vertexTris, firstTri[v], firstTri[v + 1]);
    }
}

void VehicleDamageController::WriteMesh(DamageMeshData& e, bool normalsAndBounds) {
    engine::Mesh& m = *e.Mesh;
    NormalCache* cache = normalsAndBounds && CalculateNormals ? CacheFor(e) : nullptr;
    if (!cache) {
        m.Vertices = e.Verts;
        if (normalsAndBounds) {
            if (CalculateNormals) m.RecalculateNormals();
            m.RecalculateBounds();
        }
        m.MarkChanged();
        ForgetDents(e);
        return;
    }
    NormalCache& c = *cache;
    bool current = c.Version != 0 && c.Version == m.Version() && c.Mesh == &m && !e.Verts.empty() &&
                   m.Vertices.size() == e.Verts.size() &&
                   m.Normals.size() == m.Vertices.size() && c.FirstTri.size() == m.Vertices.size() + 1;
    if (current) {
        // Vertices whose bits differ from the last upload renew the normals around them. Only the
        // runs a dent reached can differ, unless Verts were written outside a pass.
        const Vec3* src = e.Verts.data();
        Vec3* dst = m.Vertices.data();
        const size_t n = e.Verts.size();
        c.MovedList.clear();
        auto compare = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                if (std::memcmp(&src[i], &dst[i], sizeof(Vec3)) != 0) {
                    dst[i] = src[i];
                    c.MovedList.push_back(static_cast<uint32_t>(i));
                }
        };
        if (e.VertsWrittenOutside || e.DentedBlocks.size() != (n + BlockVerts - 1) / BlockVerts) {
            compare(0, n);
        } else {
            for (size_t b = 0; b < e.DentedBlocks.size(); ++b)
                if (e.DentedBlocks[b]) compare(b * BlockVerts, std::min(n, (b + 1) * BlockVerts));
        }
        UpdateNormalsAround(c, m);
        m.SetBounds(VertexBounds(src, n));
    } else {
        m.Vertices = e.Verts;
        m.RecalculateNormals();
        if (!SameTopology(c, m)) BuildTopology(c, m);
        for (size_t t = 0; t < c.FaceCross.size(); ++t) {
            const uint32_t* q = &c.Corners[t * 3];
            StoreCross(c.FaceCross[t], Cross4(LoadVertex(m.Vertices.data(), m.Vertices.size(), q[0]), LoadVertex(m.Vertices.data(), m.Vertices.size(), q[1]), LoadVertex(m.Vertices.data(), m.Vertices.size(), q[2])));
        }
        m.RecalculateBounds();
    }
    m.MarkChanged();
    c.Version = m.Version();
    ForgetDents(e);
}

void VehicleDamageController::RestoreInitialVerts(DamageMeshData& e) {
    e.Verts = e.InitialVerts;
    e.MarkVertsChanged();
    if (e.InitialBlockBounds.size() == (e.Verts.size() + BlockVerts - 1) / BlockVerts) {
        e.BlockBounds = e.InitialBlockBounds;
        e.BlockBoundsFresh = true;
    }
}

void VehicleDamageController::UploadShape(DamageMeshData& e) {
    if (auto* hull = e.Hull.Get()) {
        _hullScratch.clear();
        for (uint32_t i : e.HullIndices)
            if (i < e.Verts.size()) _hullScratch.push_back(e.Verts[i]);
        hull->SetPoints(_hullScratch);
    } else if (auto* collider = e.Collider.Get()) {
        collider->SetMesh(nullptr);
        collider->SetMesh(e.Mesh);
    }
}

void VehicleDamageController::FinalizeDamage() {
    for (auto& e : DamageableMeshes) {
        if (!e.Damaged) continue;
        if (e.Mesh) {
            WriteMesh(e, true);
            if (auto* holder = e.Holder.Get()) holder->SetMesh(e.Mesh);
        }
        UploadShape(e);
        e.Damaged = false;
    }
    for (auto& d : DamageableObjects) d.ApplyDamage();
}

void VehicleDamageController::CopySettings(const VehicleDamageController& other) {
    DamageFactor = other.DamageFactor;
    MaxCollisionMagnitude = other.MaxCollisionMagnitude;
    MaxImpulseMagnitude = other.MaxImpulseMagnitude;
    MaxDeformRadiusInMaxMag = other.MaxDeformRadiusInMaxMag;
    DeformMultiplier = other.DeformMultiplier;
    DamageDistanceCurve = other.DamageDistanceCurve;
    MaxContactPoints = other.MaxContactPoints;
    MaxDamageQueueCount = other.MaxDamageQueueCount;
    UseNoise = other.UseNoise;
    NoiseSize = other.NoiseSize;
    CalculateNormals = other.CalculateNormals;
    MoveCarWhileRestoring = other.MoveCarWhileRestoring;
    SmoothMeshRestore = other.SmoothMeshRestore;
    SmoothRestoreSpeed = other.SmoothRestoreSpeed;
    SmoothRestoreCurve = engine::AnimationCurve(other.SmoothRestoreCurve.Keys());
}

}  // namespace game
