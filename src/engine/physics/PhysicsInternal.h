#pragma once
// Private to engine_physics: Bullet types and the world's bookkeeping. Never include from a
// public header.
#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

enum class ObjectKind { Body, Static, Trigger };

struct BodyState;
struct ColliderState;

/// The user pointer of every Bullet object we make.
struct ObjectInfo {
    ObjectKind Kind = ObjectKind::Static;
    BodyState* Body = nullptr;      // owner body (Body) or the body a trigger rides on
    ColliderState* Col = nullptr;   // Static and Trigger
    int Layer = 0;
};

/// A built Bullet shape and whatever storage it points into.
struct ShapeData {
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<btTriangleMesh> Triangles;
    std::unique_ptr<btCollisionShape> Inner;
};

/// The local poses of a node and its ancestors as seen last time: a cheap, exact test that a pose
/// derived from them would come out the same again. Above `stop` only the scale counts.
struct PoseWatch {
    struct Local {
        const SceneNode* Node;
        Vec3 Position, Scale;
        Quat Rotation;
    };
    static constexpr int MaxDepth = 8;
    Local Chain[MaxDepth];
    const SceneNode* Stop = nullptr;
    int Depth = -1;  // -1: nothing captured (or too deep to watch)
    bool Same(const SceneNode* node, const SceneNode* stop) const;
    void Capture(const SceneNode* node, const SceneNode* stop);
};

struct ColliderState {
    Collider* Owner = nullptr;
    std::unique_ptr<ShapeData> Shape;
    uint64_t BuiltKey = 0;
    Vec3 BuiltScale{0};
    bool BuiltAsHull = false;
    BodyState* Body = nullptr;           // attached body, resolved by the world
    std::unique_ptr<btCollisionObject> Object;  // static shapes and triggers
    ObjectInfo Info;
    bool InWorld = false;
    bool WasTrigger = false;
    int ChildIndex = -1;                 // in the body's compound
    // Pose last used (relative to the body for compound children, world for the rest).
    Vec3 Pos{0};
    Quat Rot{1, 0, 0, 0};
    uint64_t Order = 0;
    // Poses computed by the last sync and the node chain they came from (recomputed only when it changed).
    PoseWatch Watch;
    Vec3 WatchCenter{0};
    // The node's world version when Watch was last confirmed: unchanged, no pose on the chain moved.
    uint32_t WatchVersion = 0;
    bool WatchVersionValid = false;
    Vec3 SeenPos{0}, SeenScale{0}, SeenRelPos{0};
    Quat SeenRot{1, 0, 0, 0}, SeenRelRot{1, 0, 0, 0};
};

struct BodyState {
    RigidBody* Owner = nullptr;
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btSphereShape> Placeholder;  // a body with no solid shape
    std::unique_ptr<btRigidBody> Rb;
    ObjectInfo Info;
    std::vector<ColliderState*> Children;  // compound child order
    std::vector<ColliderState*> Triggers;  // trigger shapes riding on the body
    bool InWorld = false;
    bool HasSolid = false;
    Vec3 Com{0};             // effective local centre of mass
    Vec3 AutoCom{0};         // volume-weighted centre of the shapes
    Vec3 LastPos{0};         // node pose as written last
    Quat LastRot{1, 0, 0, 0};
    Vec3 PreVel{0}, PreAng{0}, PreCom{0};
    btTransform PreTf = btTransform::getIdentity();  // the pose before the step, to fall back on
    bool MovePos = false, MoveRot = false;
    Vec3 MoveTargetPos{0};
    Quat MoveTargetRot{1, 0, 0, 0};
    int Depth = 0;
    uint64_t Order = 0;
    bool LoggedMeshHull = false;
};

struct JointState {
    Joint* Owner = nullptr;
    // The owner's kind, found once (the checks ran on every joint each step).
    HingeJoint* Hinge = nullptr;
    ConfigurableJoint* Configurable = nullptr;
    std::unique_ptr<btTypedConstraint> Constraint;
    btJointFeedback Feedback;
    BodyState* A = nullptr;
    BodyState* B = nullptr;
    RigidBody* BuiltConnected = nullptr;
    uint64_t BuiltKey = 0;
    Quat RelStart{1, 0, 0, 0};  // inverse(qB) * qA when made
    Vec3 AxisInB{1, 0, 0};      // hinge axis in B's (or world) frame at creation
    Vec3 AxisWorldStart{1, 0, 0};
    Quat FrameLocal{1, 0, 0, 0};  // joint frame in this node's space (configurable joint)
    bool Broken = false;
    bool InWorld = false;
};

class PhysicsWheel;

/// The broadphase filter: layers, triggers, own-body parts.
struct PairFilter : public btOverlapFilterCallback {
    const uint32_t* Matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> Config;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    PairFilter Filter;

    std::vector<std::unique_ptr<BodyState>> Bodies;      // registration order
    std::vector<std::unique_ptr<ColliderState>> Colliders;
    std::vector<std::unique_ptr<JointState>> Joints;
    std::vector<PhysicsWheel*> Wheels;
    std::vector<PhysicsWheel*> StepWheels;  // this step's live wheels (kept to reuse its storage)
    std::vector<BodyState*> WriteOrder;     // WriteBack's parents-first order (same)
    bool WriteOrderDirty = true;
    bool StructureDirty = true;
    float LastDt = 0.02f;
    int64_t RebuildCount = 0;  // compound rebuilds (tests watch it)

    struct ContactKey {
        uint64_t A, B;
        auto operator<=>(const ContactKey&) const = default;
    };
    struct PairRecord {
        Ref<Component> A, B;        // RigidBody or static Collider (contacts); Colliders (triggers)
        Ref<SceneNode> NodeA, NodeB;
        Ref<RigidBody> BodyA, BodyB;
        Ref<Collider> ColA, ColB;    // a representative shape per side
    };
    /// Sorted by key (one entry per key).
    using PairRecords = std::vector<std::pair<ContactKey, PairRecord>>;
    // Shared, not copied: a delivery keeps its own step's records alive even if game code steps
    // the world again from a contact call.
    std::shared_ptr<PairRecords> NoPairs = std::make_shared<PairRecords>();  // stays empty
    std::shared_ptr<PairRecords> PrevContacts = NoPairs;
    std::shared_ptr<PairRecords> PrevTriggers = NoPairs;
    // The step before last's record sets, emptied, for the next step to fill without allocating.
    std::shared_ptr<PairRecords> SpareContacts, SpareTriggers;
    bool Delivering = false;  // contact and trigger calls are running (a call may step again)

    // Registration.
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void AddWheel(PhysicsWheel* w);
    void RemoveWheel(PhysicsWheel* w);

    // Step phases.
    void Sync(const uint32_t* matrix);
    void ResolveStructure();
    void RebuildBody(BodyState& b);
    void ApplyMassProps(BodyState& b);
    void PlaceBody(BodyState& b, bool teleport);
    void SyncCollider(ColliderState& c);
    void AddBodyToWorld(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void AddObjectToWorld(ColliderState& c);
    void RemoveObjectFromWorld(ColliderState& c);
    void WakeTouching(const btCollisionObject* o);
    void UpdateCcd(BodyState& b);
    void SyncJoints(float dt);
    void BuildJoint(JointState& j);
    void DestroyConstraint(JointState& j);
    void ClampFastBodies();
    /// A body the solver left with a non-finite pose or speed goes back to its pose before the
    /// step, at rest; returns how many did.
    int RestoreNonFiniteBodies();
    void WriteBack();
    void CollectAndDeliver(float contactOffset);
    void CheckJointBreaks(float dt, std::vector<Joint*>& broken);

    BodyState* FindBody(RigidBody* b) const;
    bool BuildShape(ColliderState& c, const Vec3& scale, bool asHull);
};

/// Nearest non-trigger hit that is not part of `ignore` (the wheel's chassis).
bool RaycastIgnoring(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, const BodyState* ignore,
                     RaycastHit& out);

/// One ray of RaycastIgnoringBatch.
struct IgnoringRay {
    Vec3 Origin, Dir;
    float MaxDistance;
    uint32_t Mask;
    const BodyState* Ignore;
};
/// RaycastIgnoring for several short rays at once (the wheels of a car): rays sharing a mask and
/// an ignored body share one broadphase query, each then meeting the shapes in the order it would
/// alone, so the results are those of casting them one by one. hit[i] says whether out[i] is set.
void RaycastIgnoringBatch(const IgnoringRay* rays, size_t count, RaycastHit* out, bool* hit);

/// World transform of a collider: node pose with the centre applied, and the absolute scale.
void ColliderWorldPose(const Collider& c, Vec3& pos, Quat& rot, Vec3& scale);

}  // namespace engine
