// The world's bookkeeping: registration, syncing nodes into Bullet and back.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
bool SamePose(const Vec3& p0, const Quat& q0, const Vec3& p1, const Quat& q1) {
    Vec3 d = p0 - p1;
    if (glm::dot(d, d) > 1e-10f) return false;
    return std::fabs(glm::dot(q0, q1)) > 1.0f - 1e-7f;
}
int DepthOf(const SceneNode* n) {
    int d = 0;
    for (; n; n = n->Parent()) ++d;
    return d;
}
}  // namespace

// The shape's pose in its body's (unscaled) frame, composed from local transforms only so that it
// is bit-identical from step to step while nothing between them moves.
void RelativePose(const Collider& c, const SceneNode* bodyNode, Vec3& pos, Quat& rot) {
    Vec3 p = c.Center;
    Quat q(1, 0, 0, 0);
    const SceneNode* n = c.Node();
    for (; n && n != bodyNode; n = n->Parent()) {
        p = n->LocalRotation() * (n->LocalScale() * p) + n->LocalPosition();
        q = n->LocalRotation() * q;
    }
    if (n == bodyNode) {
        pos = p * bodyNode->LossyScale();
        rot = glm::normalize(q);
        return;
    }
    // Not below the body any more (re-parented this frame): fall back to world poses.
    Vec3 wp, sc;
    Quat wr;
    ColliderWorldPose(c, wp, wr, sc);
    Quat inv = glm::inverse(bodyNode->Rotation());
    pos = inv * (wp - bodyNode->Position());
    rot = glm::normalize(inv * wr);
}

bool PoseWatch::Same(const SceneNode* n, const SceneNode* stop) const {
    if (Depth < 0 || stop != Stop) return false;
    bool full = true;
    int i = 0;
    for (; n; n = n->Parent(), ++i) {
        if (i >= Depth) return false;
        const Local& l = Chain[i];
        if (l.Node != n || !(l.Scale == n->LocalScale())) return false;
        if (n == stop) full = false;
        if (full && !(l.Position == n->LocalPosition() && l.Rotation == n->LocalRotation())) return false;
    }
    return i == Depth;
}

void PoseWatch::Capture(const SceneNode* n, const SceneNode* stop) {
    Stop = stop;
    Depth = 0;
    bool metStop = stop == nullptr;
    for (; n; n = n->Parent()) {
        if (Depth == MaxDepth) {
            Depth = -1;
            return;
        }
        Chain[Depth++] = {n, n->LocalPosition(), n->LocalScale(), n->LocalRotation()};
        metStop = metStop || n == stop;
    }
    // Not below its body (re-parented): the pose then depends on the body's chain too.
    if (!metStop) Depth = -1;
}

void ColliderWorldPose(const Collider& c, Vec3& pos, Quat& rot, Vec3& scale) {
    const SceneNode* n = c.Node();
    pos = n->TransformPoint(c.Center);
    rot = n->Rotation();
    scale = glm::abs(n->LossyScale());
}

BodyState* PhysicsWorld::Impl::FindBody(RigidBody* b) const { return b ? b->State() : nullptr; }

// --- Registration ---

void PhysicsWorld::Impl::AddBody(RigidBody* b) {
    if (b->State()) return;
    auto s = std::make_unique<BodyState>();
    s->Owner = b;
    s->Order = b->InstanceId();
    s->Info.Kind = ObjectKind::Body;
    s->Info.Body = s.get();
    s->Info.Layer = b->Node()->Layer & 31;
    s->Compound = std::make_unique<btCompoundShape>(true, 4);
    s->Placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo ci(b->Mass(), nullptr, s->Compound.get(), btVector3(1, 1, 1));
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    ci.m_friction = 0.6f;
    s->Rb = std::make_unique<btRigidBody>(ci);
    s->Rb->setUserPointer(&s->Info);
    s->Rb->setSleepingThresholds(b->SleepLinearThreshold(), b->SleepAngularThreshold());
    b->SetState(s.get());
    Bodies.push_back(std::move(s));
    StructureDirty = true;
    WriteOrderDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(RigidBody* b) {
    BodyState* s = b->State();
    if (!s) return;
    for (auto& j : Joints)
        if (j->A == s || j->B == s) DestroyConstraint(*j);
    for (auto& c : Colliders)
        if (c->Body == s) {
            RemoveObjectFromWorld(*c);
            c->Object.reset();
            c->Shape.reset();  // rebuilt as a static shape or for the next body up
            c->Body = nullptr;
            c->ChildIndex = -1;
        }
    RemoveBodyFromWorld(*s);
    b->SetState(nullptr);
    std::erase_if(Bodies, [&](auto& p) { return p.get() == s; });
    StructureDirty = true;
    WriteOrderDirty = true;
}

void PhysicsWorld::Impl::AddCollider(Collider* c) {
    if (c->State()) return;
    auto s = std::make_unique<ColliderState>();
    s->Owner = c;
    s->Order = c->InstanceId();
    s->Info.Col = s.get();
    c->SetState(s.get());
    Colliders.push_back(std::move(s));
    StructureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
    ColliderState* s = c->State();
    if (!s) return;
    RemoveObjectFromWorld(*s);
    if (s->Body) {
        std::erase(s->Body->Children, s);
        std::erase(s->Body->Triggers, s);
        BodyState* b = s->Body;
        s->Body = nullptr;
        RebuildBody(*b);
    }
    c->SetState(nullptr);
    std::erase_if(Colliders, [&](auto& p) { return p.get() == s; });
    StructureDirty = true;
}

void PhysicsWorld::Impl::AddWheel(PhysicsWheel* w) {
    if (std::find(Wheels.begin(), Wheels.end(), w) == Wheels.end()) Wheels.push_back(w);
}
void PhysicsWorld::Impl::RemoveWheel(PhysicsWheel* w) { std::erase(Wheels, w); }

// --- World membership ---

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
    if (b.InWorld) return;
    int layer = b.Info.Layer;
    uint32_t mask = Filter.Matrix[layer];
    int group = static_cast<int>(1u << layer);
    if (!b.Owner->DetectCollisions() || !b.HasSolid) group = 0, mask = 0;
    World->addRigidBody(b.Rb.get(), group, static_cast<int>(mask));
    b.InWorld = true;
    WriteOrderDirty = true;
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* o) {
    int n = Dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = Dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
        // Static shapes stay asleep: an awake ground would test every prop resting on it each step.
        if (other && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
    if (!b.InWorld) return;
    WakeTouching(b.Rb.get());
    World->removeRigidBody(b.Rb.get());
    b.InWorld = false;
    WriteOrderDirty = true;
}

void PhysicsWorld::Impl::AddObjectToWorld(ColliderState& c) {
    if (c.InWorld || !c.Object) return;
    int layer = c.Info.Layer;
    int group = static_cast<int>(1u << layer);
    World->addCollisionObject(c.Object.get(), group, static_cast<int>(Filter.Matrix[layer]));
    c.InWorld = true;
}

void PhysicsWorld::Impl::RemoveObjectFromWorld(ColliderState& c) {
    if (!c.InWorld) return;
    WakeTouching(c.Object.get());
    World->removeCollisionObject(c.Object.get());
    c.InWorld = false;
}

bool PhysicsWorld::Impl::BuildShape(ColliderState& c, const Vec3& scale, bool asHull) {
    if (auto* mc = dynamic_cast<MeshCollider*>(c.Owner)) {
        mc->BuildAsHull = asHull;
        if (asHull) Log::WarningOnce("MeshCollider on a dynamic body uses its convex hull: " + mc->Node()->Path());
    }
    c.Shape = c.Owner->BuildShape(scale);
    c.BuiltKey = c.Owner->ShapeKey();
    c.BuiltScale = scale;
    c.BuiltAsHull = asHull;
    return c.Shape && c.Shape->Shape;
}

// --- Structure: which shape belongs to which body ---

void PhysicsWorld::Impl::ResolveStructure() {
    StructureDirty = false;
    std::vector<BodyState*> changed;
    for (auto& cp : Colliders) {
        ColliderState& c = *cp;
        BodyState* body = nullptr;
        for (const SceneNode* n = c.Owner->Node(); n && !body; n = n->Parent())
            for (auto& comp : n->Components())
                if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->IsAlive() && rb->State()) {
                    body = rb->State();
                    break;
                }
        bool trigger = c.Owner->IsTrigger;
        if (body == c.Body && trigger == c.WasTrigger && c.Shape) continue;
        // Detach from the old owner.
        if (c.Body) {
            std::erase(c.Body->Children, &c);
            std::erase(c.Body->Triggers, &c);
            changed.push_back(c.Body);
        }
        RemoveObjectFromWorld(c);
        c.Object.reset();
        c.ChildIndex = -1;
        c.Body = body;
        c.WasTrigger = trigger;
        c.Info.Body = body;
        c.Info.Kind = trigger ? ObjectKind::Trigger : ObjectKind::Static;
        Vec3 pos, scale;
        Quat rot;
        ColliderWorldPose(*c.Owner, pos, rot, scale);
        bool asHull = body && !trigger && !body->Owner->IsKinematic();
        if (!BuildShape(c, scale, asHull)) continue;
        if (body && !trigger) {
            body->Children.push_back(&c);
            changed.push_back(body);
            continue;
        }
        c.Object = std::make_unique<btCollisionObject>();
        c.Object->setCollisionShape(c.Shape->Shape.get());
        c.Object->setUserPointer(&c.Info);
        c.Object->setFriction(c.Owner->Friction);
        c.Object->setRestitution(c.Owner->Bounciness);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (body) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        c.Object->setCollisionFlags(flags);
        // Static shapes never move by themselves; awake bodies still test against them.
        c.Object->setActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.Object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        c.Pos = pos;
        c.Rot = rot;
        c.Info.Layer = c.Owner->Node()->Layer & 31;
        if (body) body->Triggers.push_back(&c);
        AddObjectToWorld(c);
    }
    // Children in registration order keep the compound deterministic.
    for (auto& bp : Bodies) {
        BodyState& b = *bp;
        auto byOrder = [](const ColliderState* x, const ColliderState* y) { return x->Order < y->Order; };
        std::sort(b.Children.begin(), b.Children.end(), byOrder);
        std::sort(b.Triggers.begin(), b.Triggers.end(), byOrder);
        b.Depth = DepthOf(b.Owner->Node());
    }
    WriteOrderDirty = true;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (auto& bp : Bodies)
        if (!bp->InWorld || std::find(changed.begin(), changed.end(), bp.get()) != changed.end()) RebuildBody(*bp);
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
    ++RebuildCount;
    SceneNode* node = b.Owner->Node();
    Vec3 bodyPos = node->Position();
    Quat bodyRot = node->Rotation();
    // Relative poses of the shapes in the body node's (unscaled) frame.
    float totalVolume = 0;
    Vec3 weighted{0};
    for (ColliderState* c : b.Children) {
        Vec3 pos, scale;
        Quat rot;
        ColliderWorldPose(*c->Owner, pos, rot, scale);
        RelativePose(*c->Owner, node, c->Pos, c->Rot);
        float v = std::max(c->Owner->Volume() * scale.x * scale.y * scale.z, 1e-6f);
        totalVolume += v;
        weighted += c->Pos * v;
    }
    b.AutoCom = totalVolume > 0 ? weighted / totalVolume : Vec3(0);
    b.Com = b.Owner->HasCustomCenterOfMass() ? b.Owner->CustomCenterOfMass() : b.AutoCom;
    while (b.Compound->getNumChildShapes() > 0) b.Compound->removeChildShapeByIndex(b.Compound->getNumChildShapes() - 1);
    for (size_t i = 0; i < b.Children.size(); ++i) {
        ColliderState* c = b.Children[i];
        c->ChildIndex = static_cast<int>(i);
        b.Compound->addChildShape(btTransform(ToBt(c->Rot), ToBt(c->Pos - b.Com)), c->Shape->Shape.get());
    }
    b.HasSolid = !b.Children.empty();
    RemoveBodyFromWorld(b);
    b.Rb->setCollisionShape(b.HasSolid ? static_cast<btCollisionShape*>(b.Compound.get()) : b.Placeholder.get());
    if (!b.Children.empty()) {
        b.Rb->setFriction(b.Children[0]->Owner->Friction);
        b.Rb->setRestitution(b.Children[0]->Owner->Bounciness);
    }
    btTransform t(ToBt(bodyRot), ToBt(bodyPos + bodyRot * b.Com));
    b.Rb->setWorldTransform(t);
    b.Rb->setInterpolationWorldTransform(t);
    b.LastPos = bodyPos;
    b.LastRot = bodyRot;
    b.Info.Layer = node->Layer & 31;
    ApplyMassProps(b);
    UpdateCcd(b);
    AddBodyToWorld(b);
    b.Rb->activate(true);
}

void PhysicsWorld::Impl::ApplyMassProps(BodyState& b) {
    btRigidBody& rb = *b.Rb;
    RigidBody& o = *b.Owner;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (o.IsKinematic()) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        float m = o.Mass();
        // Sum of the shapes' inertias, shared out by volume, moved to the centre of mass.
        btVector3 inertia(0, 0, 0);
        if (b.Children.empty()) {
            b.Placeholder->calculateLocalInertia(m, inertia);
            inertia *= 100.0f;  // as a 0.5 m sphere, not a 5 cm one
        } else {
            float total = 0;
            for (ColliderState* c : b.Children) total += std::max(c->Owner->Volume() * c->BuiltScale.x * c->BuiltScale.y * c->BuiltScale.z, 1e-6f);
            btMatrix3x3 sum;
            sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (ColliderState* c : b.Children) {
                float share = m * std::max(c->Owner->Volume() * c->BuiltScale.x * c->BuiltScale.y * c->BuiltScale.z, 1e-6f) / total;
                btVector3 li;
                c->Shape->Shape->calculateLocalInertia(share, li);
                btMatrix3x3 r(ToBt(c->Rot));
                btMatrix3x3 local;
                local.setValue(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
                btMatrix3x3 rotated = r * local * r.transpose();
                btVector3 d = ToBt(c->Pos - b.Com);
                float dd = d.dot(d);
                btMatrix3x3 shift;
                shift.setValue(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), dd - d.y() * d.y(),
                               -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 3; ++k) sum[i][k] += rotated[i][k] + shift[i][k] * share;
            }
            inertia.setValue(std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f));
        }
        rb.setCollisionFlags(flags);
        rb.setMassProps(m, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    if (o.UseGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(World->getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::UpdateCcd(BodyState& b) {
    if (b.Owner->CollisionDetection() == CollisionDetectionMode::Discrete || !b.HasSolid) {
        b.Rb->setCcdMotionThreshold(0);
        b.Rb->setCcdSweptSphereRadius(0);
        return;
    }
    // The swept sphere sits at the centre of mass and must stay inside the body: a car's centre of
    // mass is low, and a sphere poking out below would catch the ground it drives on.
    btVector3 mn, mx;
    b.Compound->getAabb(btTransform::getIdentity(), mn, mx);
    float inside = std::min({-mn.x(), -mn.y(), -mn.z(), mx.x(), mx.y(), mx.z()});
    float radius = std::max(inside * 0.9f, 0.01f);
    // Sweep once the body moves more than that sphere's radius in a step.
    b.Rb->setCcdMotionThreshold(radius);
    b.Rb->setCcdSweptSphereRadius(radius);
}

// Bullet's own swept-sphere clamp skips compound shapes (all our bodies), so it is done here after
// the step: a sphere inside the body is swept from the old centre of mass to the new one, and the
// body stops at the first solid thing in the way.
namespace {
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
}  // namespace

// A rare solver blow-up (seen on a ragdoll limb at the moment it turns dynamic) must not spread
// through its joints to the rest of the body, nor put NaN boxes into the broadphase.
int PhysicsWorld::Impl::RestoreNonFiniteBodies() {
    int restored = 0;
    for (auto& bp : Bodies) {
        BodyState& b = *bp;
        if (!b.InWorld || b.Owner->IsKinematic()) continue;
        btRigidBody& rb = *b.Rb;
        const btTransform& t = rb.getWorldTransform();
        if (Finite(t.getOrigin()) && Finite(rb.getLinearVelocity()) && Finite(rb.getAngularVelocity()) &&
            std::isfinite(t.getRotation().w()))
            continue;
        rb.setWorldTransform(b.PreTf);
        rb.setInterpolationWorldTransform(b.PreTf);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        // Its contact points carry the blown-up impulses (reported to game code, and warm-started
        // into the next solve): they go with it.
        if (btBroadphaseProxy* proxy = rb.getBroadphaseHandle())
            World->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, World->getDispatcher());
        ++restored;
        SceneNode* node = b.Owner->Node();
        Log::WarningOnce("Physics: " + (node ? node->Name : std::string("a body")) +
                         " left the solver with a non-finite state and was put back at rest");
    }
    return restored;
}

void PhysicsWorld::Impl::ClampFastBodies() {
    struct Sweep : public btCollisionWorld::ClosestConvexResultCallback {
        Sweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        const BodyState* Self = nullptr;
        const uint32_t* Matrix = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
            if (!info || info->Kind == ObjectKind::Trigger) return false;
            if (info->Body == Self) return false;
            if (info->Kind == ObjectKind::Body && (!info->Body->HasSolid || !info->Body->Owner->DetectCollisions())) return false;
            // Only static and kinematic things stop a fast body here; moving bodies meet in the
            // solver, and clamping against them stops a thrown ragdoll dead on its own limbs.
            if (info->Kind == ObjectKind::Body && !info->Body->Owner->IsKinematic()) return false;
            return (Matrix[Self->Info.Layer] >> info->Layer) & 1u;
        }
    };
    for (auto& bp : Bodies) {
        BodyState& b = *bp;
        if (!b.InWorld || !b.HasSolid || b.Owner->IsKinematic() || !b.Owner->DetectCollisions()) continue;
        float threshold = b.Rb->getCcdMotionThreshold();
        if (threshold <= 0 || !b.Rb->isActive()) continue;
        btVector3 from = ToBt(b.PreCom);
        btVector3 to = b.Rb->getCenterOfMassPosition();
        btVector3 motion = to - from;
        if (motion.length2() <= threshold * threshold) continue;
        btSphereShape sphere(b.Rb->getCcdSweptSphereRadius());
        Sweep cb(from, to);
        cb.Self = &b;
        cb.Matrix = Filter.Matrix;
        btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
        World->convexSweepTest(&sphere, tf, tt, cb, 0);
        if (!cb.hasHit()) continue;
        // Only a surface the body moves into stops it: a car rolling fast over the ground its sphere
        // already touches, or a body leaving a wall, must not be held back.
        btVector3 n = cb.m_hitNormalWorld.normalized();
        if (cb.m_closestHitFraction <= 0 || motion.dot(n) >= 0) continue;
        btTransform t = b.Rb->getWorldTransform();
        t.setOrigin(from + motion * cb.m_closestHitFraction);
        b.Rb->setWorldTransform(t);
        b.Rb->setInterpolationWorldTransform(t);
        // Keep the sliding part of the velocity, drop the part into the surface.
        btVector3 v = b.Rb->getLinearVelocity();
        float into = v.dot(n);
        if (into < 0) b.Rb->setLinearVelocity(v - n * into);
    }
}

// --- Per-step sync ---

void PhysicsWorld::Impl::SyncCollider(ColliderState& c) {
    bool child = !c.Object && c.Body && c.ChildIndex >= 0;
    if (!c.Object && !child) return;  // not built: nothing in the world to follow the node
    // Most shapes never move (or move only with their body): skip the matrix walk when no local
    // pose on the way up changed since last time.
    const SceneNode* node = c.Owner->Node();
    const SceneNode* stop = child ? c.Body->Owner->Node() : nullptr;
    // Quicker still: the node's world version has not moved since the watch was last confirmed.
    const bool unmoved = c.WatchVersionValid && c.Watch.Depth >= 0 && c.Watch.Stop == stop &&
                         node->WorldVersion() == c.WatchVersion && c.WatchCenter == c.Owner->Center;
    if (!unmoved) {
        if (!c.Watch.Same(node, stop) || !(c.WatchCenter == c.Owner->Center)) {
            ColliderWorldPose(*c.Owner, c.SeenPos, c.SeenRot, c.SeenScale);
            if (child) RelativePose(*c.Owner, stop, c.SeenRelPos, c.SeenRelRot);
            c.Watch.Capture(node, stop);
            c.WatchCenter = c.Owner->Center;
        }
        // A shape on a moving body sees its node change every step; only a standalone shape pays
        // for the matrix that lets its version be followed.
        if (!child) (void)node->LocalToWorld();
        c.WatchVersionValid = node->WorldCached();
        c.WatchVersion = node->WorldVersion();
    }
    const Vec3 pos = c.SeenPos, scale = c.SeenScale;
    const Quat rot = c.SeenRot;
    bool asHull = c.Body && !c.Owner->IsTrigger && !c.Body->Owner->IsKinematic();
    bool shapeChanged = c.Owner->ShapeKey() != c.BuiltKey || glm::any(glm::greaterThan(glm::abs(scale - c.BuiltScale), Vec3(1e-6f))) ||
                        asHull != c.BuiltAsHull;
    if (c.Object) {
        if (shapeChanged) {
            if (!BuildShape(c, scale, asHull)) {
                RemoveObjectFromWorld(c);
                return;
            }
            RemoveObjectFromWorld(c);
            c.Object->setCollisionShape(c.Shape->Shape.get());
            AddObjectToWorld(c);
        }
        int layer = c.Owner->Node()->Layer & 31;
        if (layer != c.Info.Layer) {
            c.Info.Layer = layer;
            RemoveObjectFromWorld(c);
            AddObjectToWorld(c);
        }
        if (!SamePose(pos, rot, c.Pos, c.Rot) || shapeChanged) {
            c.Pos = pos;
            c.Rot = rot;
            c.Object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
            if (c.InWorld) World->updateSingleAabb(c.Object.get());
        }
        return;
    }
    if (c.Body && c.ChildIndex >= 0) {
        if (shapeChanged) {
            if (!BuildShape(c, scale, asHull)) {
                // Nothing to collide with (e.g. the mesh was cleared): out of the compound until rebuilt.
                std::erase(c.Body->Children, &c);
                c.ChildIndex = -1;
                c.Shape.reset();
            }
            RebuildBody(*c.Body);
            return;
        }
        if (!SamePose(c.SeenRelPos, c.SeenRelRot, c.Pos, c.Rot)) RebuildBody(*c.Body);
    }
}

void PhysicsWorld::Impl::Sync(const uint32_t*) {
    // A shape that could not be built (no mesh yet) is retried once its parameters change, and
    // shapes whose trigger flag flipped move between compound and standalone object. One pass
    // asks both: resolving leaves every trigger flag seen, so a second look would find nothing.
    for (auto& c : Colliders) {
        if (StructureDirty) break;
        if (c->Owner->IsTrigger != c->WasTrigger || (!c->Shape && c->Owner->ShapeKey() != c->BuiltKey)) StructureDirty = true;
    }
    if (StructureDirty) ResolveStructure();
    for (auto& c : Colliders) SyncCollider(*c);
    for (auto& bp : Bodies) {
        BodyState& b = *bp;
        if (!b.InWorld) continue;
        SceneNode* node = b.Owner->Node();
        int layer = node->Layer & 31;
        if (layer != b.Info.Layer) {
            b.Info.Layer = layer;
            RemoveBodyFromWorld(b);
            AddBodyToWorld(b);
        }
        Vec3 pos = node->Position();
        Quat rot = node->Rotation();
        bool moved = !SamePose(pos, rot, b.LastPos, b.LastRot);
        if (b.MovePos) pos = b.MoveTargetPos;
        if (b.MoveRot) rot = b.MoveTargetRot;
        bool kinematic = b.Owner->IsKinematic();
        if (moved || b.MovePos || b.MoveRot) {
            btTransform t(ToBt(rot), ToBt(pos + rot * b.Com));
            b.Rb->setWorldTransform(t);
            // A kinematic body keeps its old interpolation pose so Bullet derives its velocity.
            if (!kinematic) b.Rb->setInterpolationWorldTransform(t);
            World->updateSingleAabb(b.Rb.get());
            b.Rb->activate(true);
            if (b.MovePos || b.MoveRot) {
                node->SetPositionAndRotation(pos, rot);
            }
            b.LastPos = node->Position();
            b.LastRot = node->Rotation();
        }
        b.MovePos = b.MoveRot = false;
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents first; the order changes only with the bodies, their membership or their depths.
    std::vector<BodyState*>& order = WriteOrder;
    if (WriteOrderDirty) {
        WriteOrderDirty = false;
        order.clear();
        for (auto& b : Bodies)
            if (b->InWorld) order.push_back(b.get());
        std::stable_sort(order.begin(), order.end(), [](BodyState* a, BodyState* b) { return a->Depth < b->Depth; });
    }
    for (BodyState* b : order) {
        if (b->Owner->IsKinematic()) continue;  // already where code put it
        if (!b->Rb->isActive()) continue;
        const btTransform& t = b->Rb->getWorldTransform();
        Quat rot = glm::normalize(ToQuat(t.getRotation()));
        Vec3 pos = ToVec(t.getOrigin()) - rot * b->Com;
        SceneNode* node = b->Owner->Node();
        node->SetPositionAndRotation(pos, rot);
        b->LastPos = node->Position();
        b->LastRot = node->Rotation();
    }
}

}  // namespace engine
