// Contacts and triggers: gathered from Bullet's manifolds after the step, sorted by pair, then
// delivered as enter / stay / exit.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {

struct Side {
    Component* Comp = nullptr;  // RigidBody or static Collider
    uint64_t Id = 0;
    SceneNode* Node = nullptr;
    BodyState* Body = nullptr;
};

struct RawPoint {
    Vec3 Point;
    Vec3 NormalToA;
    float Separation;
    Vec3 ImpulseOnA;
    Collider* ColA;
    Collider* ColB;
};

struct ContactPair {
    Side A, B;
    std::vector<RawPoint> Points;
};

Collider* ChildCollider(const ObjectInfo& info, int index) {
    if (info.Kind != ObjectKind::Body) return info.Col ? info.Col->Owner : nullptr;
    auto& ch = info.Body->Children;
    if (ch.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(ch.size())) index = 0;
    return ch[static_cast<size_t>(index)]->Owner;
}

Side SideOf(const ObjectInfo& info) {
    Side s;
    if (info.Kind == ObjectKind::Body) {
        s.Comp = info.Body->Owner;
        s.Body = info.Body;
    } else {
        s.Comp = info.Col->Owner;
    }
    s.Id = s.Comp->InstanceId();
    s.Node = s.Comp->Node();
    return s;
}

Vec3 PreStepPointVelocity(const BodyState* b, const Vec3& p) {
    if (!b) return Vec3(0);
    return b->PreVel + glm::cross(b->PreAng, p - b->PreCom);
}

template <class F>
void ForComponents(SceneNode* node, F&& call) {
    if (!node || !node->IsAlive()) return;
    // A snapshot (calls may add or remove components); on the stack for the usual few.
    constexpr size_t Inline = 16;
    Component* local[Inline];
    std::vector<Component*> heap;
    size_t n = node->Components().size();
    Component** comps = local;
    if (n > Inline) {
        heap.resize(n);
        comps = heap.data();
    }
    size_t k = 0;
    for (auto& c : node->Components()) comps[k++] = c.get();
    for (size_t i = 0; i < n; ++i)
        if (comps[i]->IsAlive()) call(comps[i]);
}

// Stable, like std::stable_sort, without its buffer: a pair has only a handful of points.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

Collision MakeCollision(const ContactPair& p, bool forA) {
    Collision col;
    const Side& self = forA ? p.A : p.B;
    const Side& other = forA ? p.B : p.A;
    col.Body = other.Body ? other.Body->Owner : nullptr;
    col.OtherNode = other.Node;
    float sign = forA ? 1.0f : -1.0f;
    col.Contacts.reserve(p.Points.size());
    for (const RawPoint& r : p.Points) {
        ContactPoint cp;
        cp.Point = r.Point;
        cp.Normal = r.NormalToA * sign;
        cp.Separation = r.Separation;
        cp.ThisCollider = forA ? r.ColA : r.ColB;
        cp.OtherCollider = forA ? r.ColB : r.ColA;
        col.Contacts.push_back(cp);
        col.Impulse += r.ImpulseOnA * sign;
    }
    InsertionSort(col.Contacts, [](const ContactPoint& a, const ContactPoint& b) {
        uint64_t ta = a.ThisCollider ? a.ThisCollider->InstanceId() : 0, tb = b.ThisCollider ? b.ThisCollider->InstanceId() : 0;
        if (ta != tb) return ta < tb;
        uint64_t oa = a.OtherCollider ? a.OtherCollider->InstanceId() : 0, ob = b.OtherCollider ? b.OtherCollider->InstanceId() : 0;
        return oa < ob;
    });
    if (!col.Contacts.empty()) {
        col.Other = col.Contacts.front().OtherCollider;
        Vec3 at = col.Contacts.front().Point;
        col.RelativeVelocity = PreStepPointVelocity(other.Body, at) - PreStepPointVelocity(self.Body, at);
    }
    return col;
}

struct TriggerPair {
    Collider* A;
    Collider* B;
};

using ContactKey = PhysicsWorld::Impl::ContactKey;
using PairRecord = PhysicsWorld::Impl::PairRecord;
using PairRecords = PhysicsWorld::Impl::PairRecords;

// One step's touching pairs, keyed by (lower id, higher id).
struct StepPairs {
    std::map<ContactKey, ContactPair> Contacts;
    std::map<ContactKey, TriggerPair> Triggers;
};

// Reads Bullet's manifolds: trigger overlaps confirmed by the narrow phase, and contact points
// within contactOffset, each pair's points in the order Bullet found them.
StepPairs GatherPairs(btCollisionDispatcher& dispatcher, float contactOffset) {
    StepPairs out;
    std::vector<RawPoint> pts;  // one manifold's points (storage kept across manifolds)
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        auto* i0 = static_cast<ObjectInfo*>(m->getBody0()->getUserPointer());
        auto* i1 = static_cast<ObjectInfo*>(m->getBody1()->getUserPointer());
        if (!i0 || !i1) continue;
        bool trig = i0->Kind == ObjectKind::Trigger || i1->Kind == ObjectKind::Trigger;
        if (trig) {
            // The pair list only says the boxes overlap; a point at or below zero distance is real.
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0) continue;
                Collider* c0 = ChildCollider(*i0, pt.m_index0);
                Collider* c1 = ChildCollider(*i1, pt.m_index1);
                if (!c0 || !c1) continue;
                if (c0->InstanceId() > c1->InstanceId()) std::swap(c0, c1);
                out.Triggers[{c0->InstanceId(), c1->InstanceId()}] = {c0, c1};
            }
            continue;
        }
        Side s0 = SideOf(*i0), s1 = SideOf(*i1);
        bool swap = s0.Id > s1.Id;
        ContactKey key = swap ? ContactKey{s1.Id, s0.Id} : ContactKey{s0.Id, s1.Id};
        pts.clear();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A point the solver pushed on is a contact wherever it lies: Bullet keeps points a little
            // apart as well, and a body arriving fast is stopped on one of those in a single step.
            if (pt.getDistance() > contactOffset && !(pt.m_appliedImpulse > 0)) continue;
            // Bullet's normal is on body 1 pointing toward body 0.
            Vec3 n0 = ToVec(pt.m_normalWorldOnB);
            Vec3 imp0 = n0 * pt.m_appliedImpulse + ToVec(pt.m_lateralFrictionDir1) * pt.m_appliedImpulseLateral1 +
                        ToVec(pt.m_lateralFrictionDir2) * pt.m_appliedImpulseLateral2;
            // A point from a step that blew up is no contact: its NaN would reach health and scores.
            if (!std::isfinite(imp0.x + imp0.y + imp0.z + n0.x + n0.y + n0.z)) continue;
            RawPoint r;
            r.Point = (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
            r.Separation = pt.getDistance();
            Collider* c0 = ChildCollider(*i0, pt.m_index0);
            Collider* c1 = ChildCollider(*i1, pt.m_index1);
            r.NormalToA = swap ? -n0 : n0;
            r.ImpulseOnA = swap ? -imp0 : imp0;
            r.ColA = swap ? c1 : c0;
            r.ColB = swap ? c0 : c1;
            pts.push_back(r);
        }
        if (pts.empty()) continue;
        auto& pair = out.Contacts[key];
        if (pair.Points.empty()) {
            pair.A = swap ? s1 : s0;
            pair.B = swap ? s0 : s1;
        }
        pair.Points.insert(pair.Points.end(), pts.begin(), pts.end());
    }
    return out;
}

// Watched records of this step's pairs, taken before any game code runs so that the next step
// (and this step's exits) still know who touched whom after destroys.
void RecordPairs(const StepPairs& now, PairRecords& contacts, PairRecords& triggers) {
    for (auto& [k, p] : now.Contacts) {
        PairRecord r;
        r.A.Reset(p.A.Comp);
        r.B.Reset(p.B.Comp);
        r.NodeA.Reset(p.A.Node);
        r.NodeB.Reset(p.B.Node);
        r.BodyA.Reset(p.A.Body ? p.A.Body->Owner : nullptr);
        r.BodyB.Reset(p.B.Body ? p.B.Body->Owner : nullptr);
        r.ColA.Reset(p.Points.front().ColA);
        r.ColB.Reset(p.Points.front().ColB);
        contacts[k] = r;
    }
    for (auto& [k, t] : now.Triggers) {
        PairRecord r;
        r.ColA.Reset(t.A);
        r.ColB.Reset(t.B);
        r.NodeA.Reset(t.A->Node());
        r.NodeB.Reset(t.B->Node());
        r.BodyA.Reset(t.A->AttachedBody());
        r.BodyB.Reset(t.B->AttachedBody());
        triggers[k] = r;
    }
}

// Enter or stay for each touching pair in pair order (side A first), then exit for the pairs
// that stopped touching.
void DeliverContacts(const std::map<ContactKey, ContactPair>& contacts, const PairRecords& now, const PairRecords& prev) {
    for (auto& [k, p] : contacts) {
        bool stay = prev.count(k) > 0;
        const PairRecord& rec = now.find(k)->second;
        Collision forA = MakeCollision(p, true);
        Collision forB = MakeCollision(p, false);
        ForComponents(rec.NodeA.Get(), [&](Component* c) { stay ? c->OnContactStay(forA) : c->OnContactEnter(forA); });
        // Game code may have destroyed the other side during the first call.
        if (!rec.B.Get()) continue;
        if (!rec.A.Get()) {
            forB.Body = nullptr;
            forB.Other = nullptr;
            forB.OtherNode = nullptr;
            for (auto& cp : forB.Contacts) cp.OtherCollider = nullptr;
        }
        ForComponents(rec.NodeB.Get(), [&](Component* c) { stay ? c->OnContactStay(forB) : c->OnContactEnter(forB); });
    }
    for (auto& [k, rec] : prev) {
        if (contacts.count(k)) continue;
        auto exitFor = [&](const PairRecord& r, bool forA) {
            Collision col;
            const Ref<Component>& other = forA ? r.B : r.A;
            if (other.Get()) {
                col.Body = (forA ? r.BodyB : r.BodyA).Get();
                col.Other = (forA ? r.ColB : r.ColA).Get();
                col.OtherNode = (forA ? r.NodeB : r.NodeA).Get();
            }
            return col;
        };
        if (rec.A.Get()) {
            Collision c = exitFor(rec, true);
            ForComponents(rec.NodeA.Get(), [&](Component* comp) { comp->OnContactExit(c); });
        }
        if (rec.B.Get()) {
            Collision c = exitFor(rec, false);
            ForComponents(rec.NodeB.Get(), [&](Component* comp) { comp->OnContactExit(c); });
        }
    }
}

// Each side hears about the other shape on the shape's node and its body's node.
void DeliverTriggers(const PairRecords& now, const PairRecords& prev) {
    enum class Phase { Enter, Stay, Exit };
    auto tell = [](const PairRecord& r, Phase ph) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? r.ColA : r.ColB).Get();
            Collider* other = (side == 0 ? r.ColB : r.ColA).Get();
            if (!self || !other) continue;  // a destroyed shape has nothing to pass; dropped
            SceneNode* n0 = self->Node();
            RigidBody* body = (side == 0 ? r.BodyA : r.BodyB).Get();
            SceneNode* n1 = body ? body->Node() : nullptr;
            for (SceneNode* node : {n0, n1 == n0 ? nullptr : n1})
                ForComponents(node, [&](Component* c) {
                    if (!other->IsAlive()) return;
                    if (ph == Phase::Enter) c->OnTriggerEnter(*other);
                    else if (ph == Phase::Stay) c->OnTriggerStay(*other);
                    else c->OnTriggerExit(*other);
                });
        }
    };
    for (auto& [k, rec] : now) tell(rec, prev.count(k) ? Phase::Stay : Phase::Enter);
    for (auto& [k, rec] : prev)
        if (!now.count(k)) tell(rec, Phase::Exit);
}

}  // namespace

void PhysicsWorld::Impl::CollectAndDeliver(float contactOffset) {
    StepPairs now = GatherPairs(*Dispatcher, contactOffset);
    if (now.Contacts.empty() && now.Triggers.empty() && PrevContacts->empty() && PrevTriggers->empty()) return;

    // A quiet step shares one empty record set rather than allocating. The local pointers keep
    // this step's records alive even if game code steps the world again from a contact call.
    auto newRecords = [&](bool any) { return any ? std::make_shared<PairRecords>() : NoPairs; };
    std::shared_ptr<PairRecords> nowContacts = newRecords(!now.Contacts.empty());
    std::shared_ptr<PairRecords> nowTriggers = newRecords(!now.Triggers.empty());
    RecordPairs(now, *nowContacts, *nowTriggers);
    std::shared_ptr<const PairRecords> prevContacts = std::exchange(PrevContacts, nowContacts);
    std::shared_ptr<const PairRecords> prevTriggers = std::exchange(PrevTriggers, nowTriggers);

    DeliverContacts(now.Contacts, *nowContacts, *prevContacts);
    DeliverTriggers(*nowTriggers, *prevTriggers);
}

}  // namespace engine
