#pragma once
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/mesh/AnimationCurve.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneScript.h"
#include "game/damage/DamageData.h"

namespace engine {
class RigidBody;
class Collider;
}  // namespace engine

namespace game {

class CarController;
class DetachableObject;

/// A triangle's cross product, padded to four floats so sums take it in one load.
struct alignas(16) PaddedCross {
    float X, Y, Z, Pad;
};
class MoveableDO;

/// Dents the car where it is hit: contacts become queued damage entries, a bounded number of
/// entries is applied each physics step (mesh vertices, parts, moveable parts, loose panels), and
/// changed meshes and their collision hulls are uploaded once per pass. Also restores the car.
class VehicleDamageController : public engine::SceneScript {
public:
    VehicleDamageController();
    ~VehicleDamageController() override;

    // --- Designer fields ---
    float DamageFactor = 1;              ///< scales the strength gate and every damage amount, >= 0
    float MaxCollisionMagnitude = 50;    ///< longest entry force; the radius is full at this length, > 0
    float MaxImpulseMagnitude = 35;      ///< cap of the impulse-based strength (impulse N·s × 0.001)
    float MaxDeformRadiusInMaxMag = 3;   ///< deformation radius at full strength, m
    float DeformMultiplier = 0.3f;       ///< scales vertex displacement and moveable-part push
    /// Falloff weight over squared distance / squared radius (0..1); scene data sets the shape.
    engine::AnimationCurve DamageDistanceCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    int MaxContactPoints = 3;            ///< contacts per collision and entries per pass, >= 1
    int MaxDamageQueueCount = 200;       ///< new collisions are dropped while more entries wait
    bool UseNoise = true;                ///< modulate displacement with 2-D Perlin noise
    int NoiseSize = 10;                  ///< noise frequency (vertex coordinates × this)
    bool CalculateNormals = true;        ///< recompute normals after changes
    bool MoveCarWhileRestoring = true;   ///< lift the car 1 m and level it when restoring
    bool SmoothMeshRestore = true;       ///< restore over time instead of at once
    engine::AnimationCurve SmoothRestoreCurve = DefaultSmoothRestoreCurve();  ///< shape of the smooth restore
    float SmoothRestoreSpeed = 2;        ///< curve time per second
    std::vector<engine::Ref<engine::MeshHolder>> IgnoreDeformMeshes;
    std::vector<engine::Ref<engine::Collider>> IgnoreDeformColliders;
    /// Meshes and shapes below (not on) these nodes never deform.
    std::vector<engine::Ref<engine::SceneNode>> IgnoreFindInChildsMeshesAndColliders;
    bool EnableLogAndGizmo = false;      ///< one log line per collision and debug records

    /// The default restore curve: dips below 0, overshoots 1, settles.
    static engine::AnimationCurve DefaultSmoothRestoreCurve();
    /// Impulse per physics step (N) below which a contact is not considered.
    static constexpr float MinCollisionForce = 2500;
    /// Points kept per collision hull of a dented mesh.
    static constexpr size_t MaxHullPoints = 64;

    // --- Run-time state ---
    engine::Ref<engine::SceneNode> TR;
    engine::Ref<engine::RigidBody> RB;
    engine::Ref<CarController> Controller;
    float InitialMass = 0;  ///< kg
    std::vector<DamageMeshData> DamageableMeshes;
    std::vector<engine::Ref<DetachableObject>> DetachableObjects;
    std::vector<DamageableObjectData> DamageableObjects;
    std::vector<engine::Ref<MoveableDO>> MoveObjects;
    engine::Vec3 LocalCenterPoint{0};  ///< root-local, m
    /// Every applied entry, as it was dequeued.
    engine::CallbackList<DamageData> OnDamageAction;
    /// Every collision strong enough to be considered.
    engine::GameEvent<const engine::Collision&> CollisionEvent;
    std::deque<DamageData> DamageQueue;
    int CurrentGizmoIndex = 0;
    std::array<GizmoData, 20> GizmosData{};

    /// LocalCenterPoint in world space.
    engine::Vec3 CenterPoint() const;
    bool IsSetUp() const { return _setUp; }
    bool IsRestoring() const { return _restore.Running(); }

    // --- Operations ---
    /// Turns a contact of the car's body (or of a hanging panel) into queued entries.
    void HandleCollision(const engine::Collision& collision, bool fromStayCollistion);
    /// Queues one entry unchanged.
    void AddDamageToQueue(const DamageData& data) { DamageQueue.push_back(data); }
    /// Applies up to MaxContactPoints queued entries, then uploads.
    void ChecDamageQueue();
    /// One entry: mesh push, part damage proposals, moveable push, panel loosening.
    void DoSetDamage(const DamageData& data);
    /// Uploads changed meshes (vertices, normals, bounds, hull) and applies part damage.
    void FinalizeDamage();
    /// Ends a running restore, then restores smoothly or at once.
    void RestoreCar();
    /// Immediate restore.
    void ForceRestoreCar();
    /// Copies the tuning values (not the ignore lists or the debug flag).
    void CopySettings(const VehicleDamageController& other);
    /// Sets up now if the start call has not run yet (tests, spawners).
    void SetUp();
    /// DamageDistanceCurve at a squared-distance ratio, as the vertex loop reads it: the same
    /// arithmetic as Evaluate, with the segment found through a table rebuilt when the keys change.
    float DistanceWeight(float ratio);

    // --- Lifecycle ---
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnContactEnter(const engine::Collision& collision) override;
    void OnContactStay(const engine::Collision& collision) override;

private:
    /// One damage entry turned into a dent: where, how hard and how far it reaches.
    struct Dent {
        engine::Vec3 Point{0}, Force{0};  ///< world point; force capped at MaxCollisionMagnitude
        float K = 0;        ///< how squarely the force hits, toward the car's middle
        float Damage = 0;   ///< force × DamageFactor × MassFactor
        float Radius = 0, R2 = 0, InvR2 = 0;
        float Scale = 0;    ///< DamageFactor × K / 100, the push per unit of force
    };
    /// False when the entry dents nothing (glancing, or no radius).
    bool MeasureDent(const DamageData& data, Dent& dent) const;
    void DentMeshes(const Dent& dent);
    void ProposePartDamage(const Dent& dent, float damageMultiplier);
    void PushMoveables(const Dent& dent);
    void LoosenPanels(const Dent& dent);

    bool IsIgnoredBelow(const engine::SceneNode& node) const;
    bool IsIgnoredCollider(const engine::Collider* c) const;
    void AttachShape(DamageMeshData& entry, engine::MeshCollider* collider);
    void UploadShape(DamageMeshData& entry);
    /// Verts back to InitialVerts, with their run boxes.
    void RestoreInitialVerts(DamageMeshData& entry);
    void WriteMesh(DamageMeshData& entry, bool normalsAndBounds);

    /// Per deformable mesh: which triangles meet at each vertex and every triangle's unnormalised
    /// normal, so a pass renews normals only around the vertices it moved.
    struct NormalCache {
        const engine::Mesh* Mesh = nullptr;
        std::vector<uint32_t> Corners;     ///< the mesh's in-range triangles, three vertices each, in mesh order
        std::vector<uint32_t> FirstTri;    ///< per vertex, its first entry in VertexTris (vertex count + 1)
        std::vector<uint32_t> VertexTris;  ///< triangles at each vertex, ascending, a repeated corner repeated
        std::vector<PaddedCross> FaceCross;
        /// Per run of ChunkTris triangles, the first and last vertex block (BlockVerts) its corners
        /// use: a run whose blocks hold no moved vertex is skipped whole.
        std::vector<uint32_t> ChunkLo, ChunkHi;
        std::vector<uint32_t> MovedBefore;  ///< per vertex block, the moved blocks before it (and the total)
        uint32_t Version = 0;              ///< mesh version the normals and crosses belong to; 0: none
        std::vector<uint8_t> Touched, Moved;  ///< per-vertex pass marks
        std::vector<uint32_t> MovedList, TouchedList;  ///< this upload's moved vertices, their triangles' corners
        std::vector<uint32_t> TriStamp;    ///< per triangle, the upload that last renewed its cross
        uint32_t Stamp = 0;
    };
    NormalCache* CacheFor(const DamageMeshData& entry);
    static bool SameTopology(const NormalCache& cache, const engine::Mesh& mesh);
    static void BuildTopology(NormalCache& cache, const engine::Mesh& mesh);
    static void UpdateNormalsAround(NormalCache& cache, engine::Mesh& mesh);
    static void UpdateNormalsNear(NormalCache& cache, engine::Mesh& mesh);
    std::vector<NormalCache> _normalCaches;
    engine::TimedRoutine SmoothRestoreCar();
    engine::TimedRoutine LiftAndLevel();
    engine::TimedRoutine RestoreDetachedLater(DetachableObject* part);

    /// One Hermite segment of the falloff, with the span products Evaluate forms per call.
    struct FalloffSegment {
        float T0 = 0, T1 = 0, Span = 1, V0 = 0, V1 = 0, M0 = 0, M1 = 0;
        bool Step = false;
    };
    void RebuildFalloff();
    float FalloffAt(float ratio) const;
    /// w[i] = FalloffAt(t[i]) for i < n.
    void FalloffMany(const float* t, float* w, size_t n) const;
    bool _falloffVector = false;  ///< keys rise strictly and are few: lanes may search segments together

    /// The dent loop's per-vertex stages, kept between passes.
    struct DentScratch {
        std::vector<uint32_t> Index;
        std::vector<float> Ratio, NoiseX, NoiseY, Weight, Noise;
    };
    DentScratch _dentScratch;

    std::vector<engine::Keyframe> _falloffKeys;  ///< keys the table was built from
    std::vector<FalloffSegment> _falloffSegments;
    /// Segment holding the start of each of the equal cells between the first and last key.
    std::array<uint16_t, 64> _falloffCells{};
    float _falloffCellScale = 0;
    float _falloffFirstTime = 0, _falloffLastTime = 0, _falloffFirstValue = 0, _falloffLastValue = 0;
    bool _falloffBuilt = false;

    bool _setUp = false;
    engine::RoutineHandle _restore;
    bool _restoreMadeKinematic = false;
    std::vector<engine::Vec3> _hullScratch;
};

/// Picks at most maxPoints vertices that span the cloud's hull (extremes along spread directions).
std::vector<uint32_t> SelectHullIndices(const std::vector<engine::Vec3>& verts, size_t maxPoints);

}  // namespace game
