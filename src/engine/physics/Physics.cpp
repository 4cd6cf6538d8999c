/*
 * Answers ray, sphere-sweep and sphere-overlap queries against the Bullet world and translates
 * what Bullet reports into engine colliders. Inputs first pass a validity check, then QueryFilter
 * is applied twice: once per Bullet object before exact testing and again per hit, when the
 * touched shape and its layer are known. The ray and sweep callbacks record hits as fractions of
 * the path, which are scaled to distances when results are filled in. The single-hit queries write
 * their output only when they return true. RaycastIgnoringBatch and RaycastFirstStatic save work
 * by sharing one broadphase search or by counting shapes instead of listing them.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <memory>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {

/// Shared filter of the queries: layer of the shape's node, triggers, an ignored body.
struct QueryFilter {
    uint32_t Mask = AllLayers;
    bool Triggers = false;
    const BodyState* Ignore = nullptr;
    enum class Objects { Any, Statics, Bodies } Only = Objects::Any;

    // Coarse test per Bullet object, made before any exact geometry. The layer mask is not checked
    // here because one body's shapes can sit on nodes with different layers; Shape does that per
    // hit.
    bool Object(const btCollisionObject* o) const {
        auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
        if (!info) return false;
        // Anything that is not a body counts as a static at this point, triggers included; the
        // next line then drops those unless Triggers is set.
        if (Only != Objects::Any && (info->Kind == ObjectKind::Body) != (Only == Objects::Bodies)) return false;
        if (info->Kind == ObjectKind::Trigger && !Triggers) return false;
        if (info->Kind == ObjectKind::Body) {
            if (!info->Body->HasSolid || !info->Body->Owner->DetectCollisions()) return false;
            if (info->Body == Ignore) return false;
        } else if (Ignore && info->Body == Ignore) {
            // Testing that Ignore is set matters: without it, an object whose Body is null would
            // match a null Ignore and be filtered out.
            return false;  // a trigger riding on the ignored body
        }
        return true;
    }
    /// The shape hit, or null when filtered out.
    Collider* Shape(const btCollisionObject* o, int childIndex) const {
        auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
        Collider* c = nullptr;
        if (info->Kind == ObjectKind::Body) {
            // A compound hit names its child by index. A missing index is resolved only when there
            // is a single child; with several, the owner stays null and the hit is dropped rather
            // than credited to the wrong shape.
            auto& ch = info->Body->Children;
            if (childIndex >= 0 && childIndex < static_cast<int>(ch.size())) c = ch[static_cast<size_t>(childIndex)]->Owner;
            else if (ch.size() == 1) c = ch[0]->Owner;
        } else {
            c = info->Col->Owner;
        }
        if (!c || !c->Node()) return nullptr;
        if (!math::LayerInMask(Mask, c->Node()->Layer)) return nullptr;
        return c;
    }
};

struct Hit {
    float Fraction;
    Vec3 Point, Normal;
    Collider* Shape;
};

RaycastHit ToHit(const Hit& h, float distance);

struct RayCallback : public btCollisionWorld::RayResultCallback {
    QueryFilter Filter;
    bool All = false;
    std::vector<Hit> Hits;  // every hit, when All
    Hit Closest{};          // otherwise the nearest (no allocation per ray: wheels cast every step)
    btVector3 From, To;
    RayCallback() { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    /// The shape a result belongs to, or null when filtered out.
    Collider* ShapeOf(const btCollisionWorld::LocalRayResult& r) const {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        auto* info = static_cast<const ObjectInfo*>(r.m_collisionObject->getUserPointer());
        // For a compound the index is the child number, but for a triangle mesh it is the triangle
        // number, so it is discarded for objects that carry one collider.
        if (info->Kind != ObjectKind::Body) child = -1;
        return Filter.Shape(r.m_collisionObject, child);
    }
    Hit MakeHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider* c) const {
        const btCollisionObject* o = r.m_collisionObject;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btVector3 p = From.lerp(To, r.m_hitFraction);
        return Hit{r.m_hitFraction, ToVec(p), glm::normalize(ToVec(n)), c};
    }
    // Returning the unchanged fraction for a filtered shape lets the ray pass through it. Bullet
    // reports only hits nearer than m_closestHitFraction, so in nearest mode each accepted result
    // can replace Closest without a comparison.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = ShapeOf(r);
        if (!c) return m_closestHitFraction;
        const btCollisionObject* o = r.m_collisionObject;
        Hit h = MakeHit(r, normalInWorld, c);
        if (All) {
            Hits.push_back(h);
            m_collisionObject = o;
            return m_closestHitFraction;  // keep looking
        }
        Closest = h;
        // hasHit() tests this pointer, and callers use it to decide whether Closest is valid, so
        // filtered results must return before reaching here.
        m_collisionObject = o;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

/// The nearest hit of a ray that is not filtered out.
bool CastClosest(const Vec3& origin, const Vec3& unit, float maxDistance, const QueryFilter& filter, RaycastHit& out) {
    auto& world = *PhysicsWorld::Instance()->Internal().World;
    RayCallback cb;
    cb.Filter = filter;
    cb.From = ToBt(origin);
    cb.To = ToBt(origin + unit * maxDistance);
    world.rayTest(cb.From, cb.To, cb);
    if (!cb.hasHit()) return false;
    out = ToHit(cb.Closest, cb.Closest.Fraction * maxDistance);
    return true;
}

struct SweepCallback : public btCollisionWorld::ConvexResultCallback {
    QueryFilter Filter;
    std::vector<Hit> Hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionObject* o = r.m_hitCollisionObject;
        auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
        if (info->Kind != ObjectKind::Body) child = -1;
        Collider* c = Filter.Shape(o, child);
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Holds at most one hit, replaced by each nearer one. The sweep point is already in world
        // space despite its name, so only the normal may need rotating.
        Hits.assign(1, {r.m_hitFraction, ToVec(r.m_hitPointLocal), glm::normalize(ToVec(n)), c});
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

RaycastHit ToHit(const Hit& h, float distance) {
    RaycastHit out;
    out.Point = h.Point;
    out.Normal = h.Normal;
    out.Distance = distance;
    out.Collider = h.Shape;
    out.Body = h.Shape->AttachedBody();
    out.Node = h.Shape->Node();
    return out;
}

// Shared entry check. maxDistance is a reference because an infinite range is replaced, and
// callers must scale fractions by the distance actually cast.
bool Prepare(const Vec3& dir, float& maxDistance, Vec3& unit) {
    float len = glm::length(dir);
    // The comparisons are negated so that NaN lengths and distances are rejected too.
    if (!(len > 1e-12f) || !(maxDistance > 0) || !PhysicsWorld::Instance()) return false;
    unit = dir / len;
    if (!std::isfinite(maxDistance)) maxDistance = 1e6f;  // Bullet needs an end point
    return true;
}

}  // namespace

/// Engine side: ray that skips one body (the wheel's chassis).
bool RaycastIgnoring(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, const BodyState* ignore,
                     RaycastHit& out) {
    Vec3 unit;
    if (!Prepare(dir, maxDistance, unit)) return false;
    return CastClosest(origin, unit, maxDistance, {mask, false, ignore}, out);
}

namespace {

// Leaves of the broadphase whose box overlaps a query box, in the order its trees list them.
struct LeafCollector : btBroadphaseAabbCallback {
    std::vector<const btDbvtProxy*>* Out = nullptr;
    const QueryFilter* Filter = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        // The filter does not depend on the ray, so it is asked once for the whole batch.
        if (Filter->Object(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            Out->push_back(static_cast<const btDbvtProxy*>(proxy));
        return true;
    }
};

// What btCollisionWorld::rayTest does for one ray, over leaves already gathered: the same box test
// per leaf as its tree walk (a box holding a leaf the ray crosses is crossed too, so the walk
// reaches exactly these leaves), in the same order, with the same early stop.
void CastOverLeaves(const std::vector<const btDbvtProxy*>& leaves, RayCallback& cb) {
    const btVector3 rayDir = (cb.To - cb.From).normalized();
    btVector3 inv;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge inverse instead of a division by zero, so the box test
        // still works for rays parallel to an axis.
        inv[i] = rayDir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[i];
        signs[i] = inv[i] < 0.0;
    }
    const btScalar lambdaMax = rayDir.dot(cb.To - cb.From);
    btTransform from, to;
    from.setIdentity();
    from.setOrigin(cb.From);
    to.setIdentity();
    to.setOrigin(cb.To);
    const btVector3 zero(0, 0, 0);
    for (const btDbvtProxy* p : leaves) {
        if (cb.m_closestHitFraction == btScalar(0.f)) return;
        btVector3 bounds[2] = {p->leaf->volume.Mins() - zero, p->leaf->volume.Maxs() - zero};
        btScalar tmin = 1.f;
        // The box test uses the full ray length; hits already found narrow the search only inside
        // rayTestSingle, through m_closestHitFraction.
        if (!btRayAabb2(cb.From, inv, signs, bounds, tmin, 0.f, lambdaMax)) continue;
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
}

}  // namespace

// Casts each ray as RaycastIgnoring would, but rays of equal Mask and Ignore share one broadphase
// search in groups of up to 8. out[i] is written only where hit[i] ends up true. Twenty valid rays
// with one filter run as groups of 8, 8 and 4.
void RaycastIgnoringBatch(const IgnoringRay* rays, size_t count, RaycastHit* out, bool* hit) {
    for (size_t i = 0; i < count; ++i) hit[i] = false;
    PhysicsWorld* pw = PhysicsWorld::Instance();
    if (!pw || count == 0) return;
    auto& world = *pw->Internal().World;
    btDbvtBroadphase* broadphase = pw->Internal().Broadphase.get();
    // The leaf shortcut needs the tree the world really uses; with a different broadphase in place
    // the rays go through rayTest instead.
    if (broadphase && world.getBroadphase() != broadphase) broadphase = nullptr;
    // Kept between calls so its capacity is reused, and one per thread so concurrent calls do not
    // share it.
    static thread_local std::vector<const btDbvtProxy*> leaves;
    // Which rays are cast already: on the stack for a car's few, on the heap past that.
    constexpr size_t Inline = 16;
    bool doneLocal[Inline];
    std::unique_ptr<bool[]> doneHeap;
    bool* done = doneLocal;
    if (count > Inline) {
        doneHeap = std::make_unique<bool[]>(count);
        done = doneHeap.get();
    }
    std::fill(done, done + count, false);
    for (size_t first = 0; first < count; ++first) {
        if (done[first]) continue;
        const IgnoringRay& r0 = rays[first];
        QueryFilter filter{r0.Mask, false, r0.Ignore};
        // This ray and the later ones that share its filter.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        RayCallback cbs[8];
        size_t index[8];
        float maxDist[8];
        size_t n = 0;
        for (size_t i = first; i < count && n < 8; ++i) {
            const IgnoringRay& r = rays[i];
            if (done[i] || r.Mask != r0.Mask || r.Ignore != r0.Ignore) continue;
            // Marked before the validity check, so a ray with a zero direction or range is dropped
            // once and its hit stays false.
            done[i] = true;
            Vec3 unit;
            float dist = r.MaxDistance;
            if (!Prepare(r.Dir, dist, unit)) continue;
            RayCallback& cb = cbs[n];
            cb.Filter = filter;
            cb.From = ToBt(r.Origin);
            cb.To = ToBt(r.Origin + unit * dist);
            // Grows the joint box over both end points, which covers the whole segment because a
            // box is convex.
            lo.setMin(cb.From);
            lo.setMin(cb.To);
            hi.setMax(cb.From);
            hi.setMax(cb.To);
            // Slot n and ray i differ once rays are skipped, so the result is routed back through
            // index; maxDist keeps the distance after Prepare's adjustment.
            index[n] = i;
            maxDist[n] = dist;
            ++n;
        }
        if (n == 0) continue;
        if (!broadphase) {
            for (size_t k = 0; k < n; ++k) world.rayTest(cbs[k].From, cbs[k].To, cbs[k]);
        } else {
            // A little slack: the joint box only has to hold every leaf a ray could cross.
            const btVector3 slack(0.01f, 0.01f, 0.01f);
            leaves.clear();
            LeafCollector collect;
            collect.Out = &leaves;
            collect.Filter = &filter;
            broadphase->aabbTest(lo - slack, hi + slack, collect);
            for (size_t k = 0; k < n; ++k) CastOverLeaves(leaves, cbs[k]);
        }
        for (size_t k = 0; k < n; ++k) {
            if (!cbs[k].hasHit()) continue;
            out[index[k]] = ToHit(cbs[k].Closest, cbs[k].Closest.Fraction * maxDist[k]);
            hit[index[k]] = true;
        }
    }
}

bool Physics::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, QueryTriggers triggers,
                      RaycastHit& out) {
    Vec3 unit;
    if (!Prepare(dir, maxDistance, unit)) return false;
    return CastClosest(origin, unit, maxDistance, {mask, triggers == QueryTriggers::Collide, nullptr}, out);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                                            QueryTriggers triggers, size_t maxHits) {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (maxHits == 0 || !Prepare(dir, maxDistance, unit)) return out;
    auto& world = *PhysicsWorld::Instance()->Internal().World;
    RayCallback cb;
    cb.All = true;
    cb.Filter = {mask, triggers == QueryTriggers::Collide, nullptr};
    cb.From = ToBt(origin);
    cb.To = ToBt(origin + unit * maxDistance);
    world.rayTest(cb.From, cb.To, cb);
    // One hit per shape (a mesh reports each triangle it crosses): keep the nearest.
    std::stable_sort(cb.Hits.begin(), cb.Hits.end(), [](const Hit& a, const Hit& b) {
        // Equal distances fall back to the id, so the order of shapes does not depend on how
        // Bullet visits them.
        if (a.Fraction != b.Fraction) return a.Fraction < b.Fraction;
        return a.Shape->InstanceId() < b.Shape->InstanceId();
    });
    for (const Hit& h : cb.Hits) {
        bool seen = false;
        for (auto& o : out) seen = seen || o.Collider == h.Shape;
        if (seen) continue;
        out.push_back(ToHit(h, h.Fraction * maxDistance));
        // The cap applies after sorting, so the nearest shapes are kept: with a wall hit at 0.2
        // and 0.3, a box at 0.25 and maxHits 2, the list is the wall at 0.2 and the box.
        if (out.size() >= maxHits) break;
    }
    return out;
}

namespace {

/// Nearest static hit in RaycastAll's order (distance, then shape id; the first reported on a tie).
/// The fraction stays at 1 so every shape is met as RaycastAll meets it.
struct NearestByIdCallback : RayCallback {
    bool Found = false;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = ShapeOf(r);
        if (!c) return m_closestHitFraction;
        // Lowering m_closestHitFraction would hide later hits at an equal fraction. With two
        // shapes at 0.4 and ids 7 and 3, the one with id 3 wins whichever is reported first.
        if (!Found || r.m_hitFraction < Closest.Fraction ||
            (r.m_hitFraction == Closest.Fraction && c->InstanceId() < Closest.Shape->InstanceId())) {
            Closest = MakeHit(r, normalInWorld, c);
            Found = true;
        }
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

/// Counts the distinct body shapes that RaycastAll would list before a given hit, up to Limit.
struct CountBeforeCallback : RayCallback {
    float Fraction = 0;
    uint64_t Id = 0;
    size_t Limit = 0;
    std::vector<const Collider*> Before;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        Collider* c = ShapeOf(r);
        if (!c) return m_closestHitFraction;
        // Same ordering as RaycastAll's sort, so a body at the static's exact fraction counts only
        // if its id is lower.
        if (!(r.m_hitFraction < Fraction || (r.m_hitFraction == Fraction && c->InstanceId() < Id)))
            return m_closestHitFraction;
        // One shape can be reported more than once, but it takes a single place in the list.
        if (std::find(Before.begin(), Before.end(), c) == Before.end()) Before.push_back(c);
        // Enough to push the static hit off the list: the answer is known, stop the ray.
        if (Before.size() >= Limit) m_closestHitFraction = 0;
        return m_closestHitFraction;
    }
};

}  // namespace

// Finds the first static shape that RaycastAll, without triggers, would list within maxHits, but
// without building that list. One ray finds the nearest static; a second counts the distinct body
// shapes ahead of it. With maxHits 2, a wall at 0.5 behind two bodies at 0.1 and 0.2 gives false;
// with maxHits 3 it gives the wall.
bool Physics::RaycastFirstStatic(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                                 size_t maxHits, RaycastHit& out) {
    Vec3 unit;
    if (maxHits == 0 || !Prepare(dir, maxDistance, unit)) return false;
    auto& world = *PhysicsWorld::Instance()->Internal().World;
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    NearestByIdCallback statics;
    statics.Filter = {mask, false, nullptr, QueryFilter::Objects::Statics};
    statics.From = from;
    statics.To = to;
    world.rayTest(from, to, statics);
    if (!statics.Found) return false;
    CountBeforeCallback bodies;
    bodies.Filter = {mask, false, nullptr, QueryFilter::Objects::Bodies};
    bodies.From = from;
    bodies.To = to;
    bodies.Fraction = statics.Closest.Fraction;
    bodies.Id = statics.Closest.Shape->InstanceId();
    bodies.Limit = maxHits;
    world.rayTest(from, to, bodies);
    if (bodies.Before.size() >= maxHits) return false;
    out = ToHit(statics.Closest, statics.Closest.Fraction * maxDistance);
    return true;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, uint32_t mask,
                         QueryTriggers triggers, RaycastHit& out) {
    Vec3 unit;
    if (!(radius > 0) || !Prepare(dir, maxDistance, unit)) return false;
    auto& world = *PhysicsWorld::Instance()->Internal().World;
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.Filter = {mask, triggers == QueryTriggers::Collide, nullptr};
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * maxDistance));
    world.convexSweepTest(&sphere, from, to, cb, 0);
    if (cb.Hits.empty()) return false;
    // Distance is how far the sphere's centre travels before touching, not the distance to the
    // contact point: with radius 0.5 and a wall face 10 m straight ahead it is about 9.5.
    out = ToHit(cb.Hits[0], cb.Hits[0].Fraction * maxDistance);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!(radius > 0) || !PhysicsWorld::Instance()) return out;
    auto& world = *PhysicsWorld::Instance()->Internal().World;
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world. Its user pointer stays null, which is
    // how the callback tells it from the other side: the filter rejects world objects without one.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Cb : public btCollisionWorld::ContactResultCallback {
        QueryFilter Filter;
        std::vector<Collider*>* Out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet can also report nearby points that do not touch yet; a positive distance
            // marks those.
            if (cp.getDistance() > 0) return 0;
            // The probe is one side; the other is what we touched.
            bool probeIs0 = w0->getCollisionObject()->getUserPointer() == nullptr;
            const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            const btCollisionObjectWrapper* w = probeIs0 ? w1 : w0;
            int index = probeIs0 ? i1 : i0;
            // For compound children the wrapper's own index names the child.
            if (w->m_index >= 0) index = w->m_index;
            Collider* c = Filter.Shape(o, index);
            // Several contact points may belong to one shape, which is listed once.
            if (c && std::find(Out->begin(), Out->end(), c) == Out->end()) Out->push_back(c);
            return 0;
        }
    } cb;
    cb.Filter = {mask, triggers == QueryTriggers::Collide, nullptr};
    cb.Out = &out;
    world.contactTest(&probe, cb);
    // Sorted by id so the result does not depend on the order in which Bullet reports contacts.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    return out;
}

}  // namespace engine
