/*
 * Drives one Bullet world from the engine's fixed step and keeps the 32x32 layer matrix which,
 * through PairFilter, decides which pairs reach contact testing. Step pulls node changes into
 * Bullet, runs joints, wheels and drag, takes the solver step, corrects the results, and only then
 * writes poses to the nodes and calls game code. The filter reads the matrix through a pointer, so
 * an edit is seen at once, but pairs already cached need their objects re-added. Components hold
 * raw pointers to state owned by Impl, which teardown clears.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/scene/SceneNode.h"

namespace engine {

PhysicsWorld* PhysicsWorld::s_instance = nullptr;

// Objects without an ObjectInfo fall back to Bullet's group and mask test. For the rest one matrix
// row is enough, because SetLayerCollision keeps the matrix symmetric.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* i0 = o0 ? static_cast<ObjectInfo*>(o0->getUserPointer()) : nullptr;
    auto* i1 = o1 ? static_cast<ObjectInfo*>(o1->getUserPointer()) : nullptr;
    if (!i0 || !i1) return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (!((Matrix[i0->Layer] >> i1->Layer) & 1u)) return false;
    if (i0->Body && i0->Body == i1->Body) return false;  // a trigger riding on its own body
    // Tests only Kind Body, so a trigger carried by a body with detection off can still form
    // pairs.
    auto solidOff = [](const ObjectInfo* i) {
        return i->Kind == ObjectKind::Body && (!i->Body->HasSolid || !i->Body->Owner->DetectCollisions());
    };
    if (solidOff(i0) || solidOff(i1)) return false;
    auto dynamicBody = [](const ObjectInfo* i) { return i->Body && !i->Body->Owner->IsKinematic(); };
    bool trig = i0->Kind == ObjectKind::Trigger || i1->Kind == ObjectKind::Trigger;
    // A trigger needs a body on at least one side; a kinematic one will do. Two standalone
    // triggers, or a trigger and a static shape, never pair.
    if (trig) return i0->Body != nullptr || i1->Body != nullptr;
    // At least one side must be dynamic: kinematic against static or kinematic is dropped.
    return dynamicBody(i0) || dynamicBody(i1);
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
    if (s_instance) Log::Warning("A second PhysicsWorld replaces the first");
    s_instance = this;
    for (auto& m : _matrix) m = 0xFFFFFFFFu;
    auto& I = *_impl;
    I.Config = std::make_unique<btDefaultCollisionConfiguration>();
    I.Dispatcher = std::make_unique<btCollisionDispatcher>(I.Config.get());
    I.Broadphase = std::make_unique<btDbvtBroadphase>();
    I.Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    I.World = std::make_unique<btDiscreteDynamicsWorld>(I.Dispatcher.get(), I.Broadphase.get(), I.Solver.get(),
                                                        I.Config.get());
    I.World->setGravity(ToBt(_gravity));
    I.Filter.Matrix = _matrix;
    I.World->getPairCache()->setOverlapFilterCallback(&I.Filter);
    I.World->getDispatchInfo().m_useContinuous = true;
    // Bullet then refreshes only the boxes of active objects, so code that moves a sleeping or
    // static one must update its box itself.
    I.World->setForceUpdateAllAabbs(false);
}

// Constraints go first because they refer to the bodies. The Bullet world is released while the
// dispatcher, broadphase and solver it points to still exist.
PhysicsWorld::~PhysicsWorld() {
    auto& I = *_impl;
    for (auto& j : I.Joints) {
        I.DestroyConstraint(*j);
        j->Owner->SetState(nullptr);
    }
    for (auto& c : I.Colliders) {
        I.RemoveObjectFromWorld(*c);
        c->Owner->SetState(nullptr);
    }
    for (auto& b : I.Bodies) {
        I.RemoveBodyFromWorld(*b);
        b->Owner->SetState(nullptr);
    }
    for (auto* w : I.Wheels) w->Detach();
    I.Joints.clear();
    I.Bodies.clear();
    I.Colliders.clear();
    I.World.reset();
    if (s_instance == this) s_instance = nullptr;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    _gravity = g;
    _impl->World->setGravity(ToBt(g));
    // Bullet's own call skips sleeping bodies, which would otherwise keep the old gravity.
    for (auto& b : _impl->Bodies)
        if (b->Rb && b->Owner->UseGravity()) b->Rb->setGravity(ToBt(g));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("PhysicsWorld::SetLayerCollision: layer out of range");
        return;
    }
    // Writes one direction only. Turning off 3 and 5 clears bit 5 of row 3, then bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (collide) _matrix[x] |= (1u << y);
        else _matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs already found keep their state; drop them so the filter runs again.
    auto& I = *_impl;
    // Removal also wakes non-static bodies in contact, so one resting on a layer just switched off
    // does not stay asleep in mid-air.
    for (auto& bs : I.Bodies)
        if (bs->InWorld && (bs->Info.Layer == a || bs->Info.Layer == b)) {
            I.RemoveBodyFromWorld(*bs);
            I.AddBodyToWorld(*bs);
        }
    for (auto& c : I.Colliders)
        if (c->InWorld && (c->Info.Layer == a || c->Info.Layer == b)) {
            I.RemoveObjectFromWorld(*c);
            I.AddObjectToWorld(*c);
        }
}

bool PhysicsWorld::LoadLayerMatrixFile(const std::string& path) {
    auto file = ReadWholeFile(path, limits::AssetJsonBytes);
    if (file.Status == FileReadStatus::Missing) return true;
    if (!file.Ok()) {
        Log::Error(path + " " + file.Error);
        return false;
    }
    return LoadLayerMatrix(file.Data);  // logs its own reason
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (_matrix[a] >> b) & 1u;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const { return (layer >= 0 && layer < 32) ? _matrix[layer] : 0; }

bool PhysicsWorld::LoadLayerMatrix(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Log::Error("PhysicsWorld::LoadLayerMatrix: " + why);
        return false;
    };
    if (JsonNestingDepth(text) > limits::JsonDepth) return fail("not a JSON object (nested too deep)");
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    // Entries are gathered and checked before the matrix is touched, so a bad one leaves it as it
    // was.
    std::vector<std::pair<int, int>> pairs;
    if (j.contains("ignore")) {
        const auto& ig = j["ignore"];
        if (!ig.is_array()) return fail("\"ignore\" is not an array");
        for (const auto& p : ig) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
                return fail("each ignore entry must be [a, b]");
            int a = p[0].get<int>(), b = p[1].get<int>();
            if (a < 0 || a > 31 || b < 0 || b > 31) return fail("layer out of range 0..31");
            pairs.emplace_back(a, b);
        }
    }
    // Only pairs that are off are switched on, since each call walks all bodies and colliders.
    // Starting b at a covers both directions.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            if (!GetLayerCollision(a, b)) SetLayerCollision(a, b, true);
    for (auto [a, b] : pairs) SetLayerCollision(a, b, false);
    return true;
}

void PhysicsWorld::FixedStep(float dt) {
    if (!AutoSimulation) return;
    Step(dt);
}

void PhysicsWorld::Simulate(float dt) {
    // Written this way round so that NaN is rejected along with zero and negative values.
    if (!(dt > 0)) return;
    Step(dt);
}

void PhysicsWorld::Step(float dt) {
    auto& I = *_impl;
    I.LastDt = dt;
    // Must come first: it may rebuild bodies and move them to their nodes' poses, which joints and
    // wheels then work from.
    I.Sync(_matrix);
    I.SyncJoints(dt);
    I.StepWheels.clear();
    for (PhysicsWheel* w : I.Wheels)
        if (w->IsAlive()) I.StepWheels.push_back(w);
    PhysicsWheel::StepAll(I.StepWheels.data(), I.StepWheels.size(), dt);
    for (auto& b : I.Bodies) {
        if (!b->InWorld) continue;
        btRigidBody& rb = *b->Rb;
        if (!b->Owner->IsKinematic() && rb.isActive()) {
            float ld = b->Owner->Drag(), ad = b->Owner->AngularDrag();
            // Dividing slows the body without ever reversing it, however large the drag. With drag
            // 0.5 and dt 0.02 the divisor is 1.01, so 10 m/s becomes about 9.9.
            if (ld > 0) rb.setLinearVelocity(rb.getLinearVelocity() / (1.0f + ld * dt));
            if (ad > 0) rb.setAngularVelocity(rb.getAngularVelocity() / (1.0f + ad * dt));
        }
        // Taken after drag and before the solver. ClampFastBodies sweeps from PreCom, and
        // RestoreNonFiniteBodies falls back to PreTf.
        b->PreVel = ToVec(rb.getLinearVelocity());
        b->PreAng = ToVec(rb.getAngularVelocity());
        b->PreCom = ToVec(rb.getCenterOfMassPosition());
        b->PreTf = rb.getWorldTransform();
    }
    // With zero substeps Bullet takes exactly one step of length dt, with no leftover time carried
    // over.
    I.World->stepSimulation(dt, 0, dt);
    ++_stepCount;
    // Non-finite states are replaced before the sweep can use them, and both corrections precede
    // WriteBack so the nodes get the final poses. The boxes are refreshed last to match.
    I.RestoreNonFiniteBodies();
    I.ClampFastBodies();
    I.WriteBack();
    I.World->updateAabbs();
    std::vector<Joint*> broken;
    I.CheckJointBreaks(dt, broken);
    I.CollectAndDeliver(ContactOffset);
    for (Joint* j : broken) {
        // Contact callbacks have run since the joint was collected and may have destroyed it.
        if (!j->IsAlive() || !j->Node()) continue;
        SceneNode* node = j->Node();
        float force = j->BreakForce;
        // Works on a copy because a handler may add or remove components while the list is being
        // walked.
        std::vector<Component*> comps;
        for (auto& c : node->Components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->IsAlive()) c->OnJointBroken(force);
        SceneNode::Destroy(j);
    }
}

}  // namespace engine
