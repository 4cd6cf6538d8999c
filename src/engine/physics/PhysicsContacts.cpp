// Contacts and triggers: gathered from Bullet's manifolds after the step, sorted by pair, then
// delivered as enter / stay / exit.
#include <algorithm>
#include <cmath>
#include <optional>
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
    RigidBody* Body = nullptr;  // null for a static shape
    // The body's motion before the step, copied so a Collision can still be built after game
    // code removed the body during an earlier call.
    Vec3 PreVel{0}, PreAng{0}, PreCom{0};
};

struct RawPoint {
    Vec3 Point;
    Vec3 NormalToA;
    float Separation;
    Vec3 ImpulseOnA;
    Collider* ColA;
    Collider* ColB;
};

using ContactKey = PhysicsWorld::Impl::ContactKey;
using PairRecord = PhysicsWorld::Impl::PairRecord;
using PairRecords = PhysicsWorld::Impl::PairRecords;

// A touching pair's points are Points[First, First + Count).
struct ContactPair {
    ContactKey Key;
    Side A, B;
    uint32_t First = 0, Count = 0;
    bool Stay = false;  // touching the step before too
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
        s.Body = info.Body->Owner;
        s.PreVel = info.Body->PreVel;
        s.PreAng = info.Body->PreAng;
        s.PreCom = info.Body->PreCom;
    } else {
        s.Comp = info.Col->Owner;
    }
    s.Id = s.Comp->InstanceId();
    s.Node = s.Comp->Node();
    return s;
}

Vec3 PreStepPointVelocity(const Side& s, const Vec3& p) {
    if (!s.Body) return Vec3(0);
    return s.PreVel + glm::cross(s.PreAng, p - s.PreCom);
}

constexpr uint8_t AnyComponent = 0;

// The node's live components (a snapshot: calls may add or remove components) that take the
// given contact calls (or all of them: AnyComponent), on the stack for the usual few. `call`
// runs for each that is still alive.
template <class F>
void ForComponents(SceneNode* node, uint8_t calls, F&& call) {
    if (!node || !node->IsAlive()) return;
    constexpr size_t Inline = 16;
    Component* local[Inline];
    std::vector<Component*> heap;
    auto takes = [calls](const std::unique_ptr<Component>& c) { return calls == AnyComponent || (c->ContactCalls() & calls); };
    size_t n = 0;
    for (auto& c : node->Components()) n += takes(c) ? 1 : 0;
    if (n == 0) return;
    Component** comps = local;
    if (n > Inline) {
        heap.resize(n);
        comps = heap.data();
    }
    size_t k = 0;
    for (auto& c : node->Components())
        if (takes(c)) comps[k++] = c.get();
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

Collision MakeCollision(const ContactPair& p, const RawPoint* points, bool forA) {
    Collision col;
    const Side& self = forA ? p.A : p.B;
    const Side& other = forA ? p.B : p.A;
    col.Body = other.Body;
    col.OtherNode = other.Node;
    float sign = forA ? 1.0f : -1.0f;
    col.Contacts.reserve(p.Count);
    for (uint32_t i = 0; i < p.Count; ++i) {
        const RawPoint& r = points[p.First + i];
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
        col.RelativeVelocity = PreStepPointVelocity(other, at) - PreStepPointVelocity(self, at);
    }
    return col;
}

struct TriggerPair {
    ContactKey Key;
    Collider* A;
    Collider* B;
    bool Stay = false;
};

// One step's touching pairs, each list sorted by (lower id, higher id) with one entry per key.
// Kept between steps so that a step allocates nothing once the lists have grown.
struct StepPairs {
    std::vector<ContactPair> Contacts;
    std::vector<RawPoint> Points;
    std::vector<TriggerPair> Triggers;
    // Gathering scratch: one entry per manifold, its pair order, and the merged points.
    std::vector<ContactPair> Found;
    std::vector<std::pair<ContactKey, uint32_t>> Order;
    std::vector<RawPoint> Merged;
    bool Busy = false;
};

// Reads Bullet's manifolds: trigger overlaps confirmed by the narrow phase, and contact points
// within contactOffset, each pair's points in the order Bullet found them.
void GatherPairs(btCollisionDispatcher& dispatcher, float contactOffset, StepPairs& out) {
    out.Contacts.clear();
    out.Points.clear();
    out.Triggers.clear();
    out.Found.clear();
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
                out.Triggers.push_back({{c0->InstanceId(), c1->InstanceId()}, c0, c1, false});
            }
            continue;
        }
        Side s0 = SideOf(*i0), s1 = SideOf(*i1);
        bool swap = s0.Id > s1.Id;
        ContactPair pair;
        pair.Key = swap ? ContactKey{s1.Id, s0.Id} : ContactKey{s0.Id, s1.Id};
        pair.A = swap ? s1 : s0;
        pair.B = swap ? s0 : s1;
        pair.First = static_cast<uint32_t>(out.Points.size());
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
            out.Points.push_back(r);
        }
        pair.Count = static_cast<uint32_t>(out.Points.size()) - pair.First;
        if (pair.Count > 0) out.Found.push_back(pair);
    }
    // Pair order; manifolds of one pair (a body touching two shapes of one static collider's
    // object, say) keep the order Bullet listed them, their sides those of the first.
    // Sorted by (key, manifold index): the order a stable sort by key gives, without moving the
    // large entries about.
    out.Order.clear();
    for (size_t i = 0; i < out.Found.size(); ++i) out.Order.emplace_back(out.Found[i].Key, static_cast<uint32_t>(i));
    std::sort(out.Order.begin(), out.Order.end());
    bool split = false;
    for (size_t i = 1; i < out.Order.size() && !split; ++i) split = out.Order[i].first == out.Order[i - 1].first;
    if (!split) {
        for (const auto& o : out.Order) out.Contacts.push_back(out.Found[o.second]);
    } else {
        out.Merged.clear();
        for (const auto& o : out.Order) {
            const ContactPair& f = out.Found[o.second];
            if (out.Contacts.empty() || !(out.Contacts.back().Key == f.Key)) {
                out.Contacts.push_back(f);
                out.Contacts.back().First = static_cast<uint32_t>(out.Merged.size());
                out.Contacts.back().Count = 0;
            }
            out.Merged.insert(out.Merged.end(), out.Points.begin() + f.First, out.Points.begin() + f.First + f.Count);
            out.Contacts.back().Count += f.Count;
        }
        out.Points.swap(out.Merged);
    }
    std::stable_sort(out.Triggers.begin(), out.Triggers.end(), [](const TriggerPair& a, const TriggerPair& b) { return a.Key < b.Key; });
    out.Triggers.erase(std::unique(out.Triggers.begin(), out.Triggers.end(), [](const TriggerPair& a, const TriggerPair& b) { return a.Key == b.Key; }),
                       out.Triggers.end());
}

template <class T>
void Watch(Ref<T>& r, T* p) {
    // A kept reference that already reads as p reads as p from now on, as a fresh one would.
    if (r.Get() != p) r.Reset(p);
}

// Watched records of this step's pairs, taken before any game code runs so that the next step
// (and this step's exits) still know who touched whom after destroys. Both lists are sorted by
// key, so one walk finds which pairs touched last step too. With `take`, a continuing pair's
// record moves over from the last step's set (only its exit, which it does not have, would read
// it there), so its references are not copied again. When the set is last step's itself (the same
// pairs touch), each record is brought up to date where it is.
template <class Pair, class Fill>
void RecordPairs(std::vector<Pair>& pairs, PairRecords& records, PairRecords& prev, bool take, Fill&& fill) {
    if (&records == &prev) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            pairs[i].Stay = true;
            fill(records[i].second, pairs[i]);
        }
        return;
    }
    records.reserve(pairs.size());
    size_t j = 0;
    for (Pair& p : pairs) {
        while (j < prev.size() && prev[j].first < p.Key) ++j;
        p.Stay = j < prev.size() && prev[j].first == p.Key;
        PairRecord& r = records.emplace_back(p.Key, PairRecord{}).second;
        if (p.Stay && take) r = std::move(prev[j].second);
        fill(r, p);
    }
}

void RecordPairs(StepPairs& now, PairRecords& contacts, PairRecords& triggers, PairRecords& prevContacts,
                 PairRecords& prevTriggers, bool take) {
    RecordPairs(now.Contacts, contacts, prevContacts, take, [&](PairRecord& r, const ContactPair& p) {
        Watch(r.A, p.A.Comp);
        Watch(r.B, p.B.Comp);
        Watch(r.NodeA, p.A.Node);
        Watch(r.NodeB, p.B.Node);
        Watch(r.BodyA, p.A.Body);
        Watch(r.BodyB, p.B.Body);
        Watch(r.ColA, now.Points[p.First].ColA);
        Watch(r.ColB, now.Points[p.First].ColB);
    });
    RecordPairs(now.Triggers, triggers, prevTriggers, take, [](PairRecord& r, const TriggerPair& t) {
        Watch(r.ColA, t.A);
        Watch(r.ColB, t.B);
        Watch(r.NodeA, t.A->Node());
        Watch(r.NodeB, t.B->Node());
        Watch(r.BodyA, t.A->AttachedBody());
        Watch(r.BodyB, t.B->AttachedBody());
    });
}

template <class Pair>
bool SameKeys(const std::vector<Pair>& pairs, const PairRecords& records) {
    if (pairs.size() != records.size()) return false;
    for (size_t i = 0; i < pairs.size(); ++i)
        if (!(pairs[i].Key == records[i].first)) return false;
    return true;
}

// Enter or stay for each touching pair in pair order (side A first), then exit for the pairs
// that stopped touching. A side's Collision is built only when a component there takes the call.
void DeliverContacts(const StepPairs& step, const PairRecords& now, const PairRecords& prev) {
    for (size_t i = 0; i < step.Contacts.size(); ++i) {
        const ContactPair& p = step.Contacts[i];
        const bool stay = p.Stay;
        const PairRecord& rec = now[i].second;
        const uint8_t calls = stay ? Component::ContactStayCall : Component::ContactEnterCall;
        std::optional<Collision> forA;
        ForComponents(rec.NodeA.Get(), calls, [&](Component* c) {
            if (!forA) forA = MakeCollision(p, step.Points.data(), true);
            stay ? c->OnContactStay(*forA) : c->OnContactEnter(*forA);
        });
        // Game code may have destroyed the other side during the first call.
        if (!rec.B.Get()) continue;
        const bool aGone = !rec.A.Get();
        std::optional<Collision> forB;
        ForComponents(rec.NodeB.Get(), calls, [&](Component* c) {
            if (!forB) {
                forB = MakeCollision(p, step.Points.data(), false);
                if (aGone) {
                    forB->Body = nullptr;
                    forB->Other = nullptr;
                    forB->OtherNode = nullptr;
                    for (auto& cp : forB->Contacts) cp.OtherCollider = nullptr;
                }
            }
            stay ? c->OnContactStay(*forB) : c->OnContactEnter(*forB);
        });
    }
    size_t j = 0;
    for (auto& [k, rec] : prev) {
        while (j < step.Contacts.size() && step.Contacts[j].Key < k) ++j;
        if (j < step.Contacts.size() && step.Contacts[j].Key == k) continue;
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
            ForComponents(rec.NodeA.Get(), Component::ContactExitCall, [&](Component* comp) { comp->OnContactExit(c); });
        }
        if (rec.B.Get()) {
            Collision c = exitFor(rec, false);
            ForComponents(rec.NodeB.Get(), Component::ContactExitCall, [&](Component* comp) { comp->OnContactExit(c); });
        }
    }
}

// Each side hears about the other shape on the shape's node and its body's node.
void DeliverTriggers(const StepPairs& step, const PairRecords& now, const PairRecords& prev) {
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
                ForComponents(node, AnyComponent, [&](Component* c) {
                    if (!other->IsAlive()) return;
                    if (ph == Phase::Enter) c->OnTriggerEnter(*other);
                    else if (ph == Phase::Stay) c->OnTriggerStay(*other);
                    else c->OnTriggerExit(*other);
                });
        }
    };
    for (size_t i = 0; i < now.size(); ++i) tell(now[i].second, step.Triggers[i].Stay ? Phase::Stay : Phase::Enter);
    size_t j = 0;
    for (auto& [k, rec] : prev) {
        while (j < now.size() && now[j].first < k) ++j;
        if (j == now.size() || !(now[j].first == k)) tell(rec, Phase::Exit);
    }
}

}  // namespace

void PhysicsWorld::Impl::CollectAndDeliver(float contactOffset) {
    // The lists are reused from step to step; a world stepped again from a contact call gathers
    // into its own.
    static thread_local StepPairs kept;
    StepPairs local;
    StepPairs& now = kept.Busy ? local : kept;
    GatherPairs(*Dispatcher, contactOffset, now);
    if (now.Contacts.empty() && now.Triggers.empty() && PrevContacts->empty() && PrevTriggers->empty()) return;
    struct Hold {
        StepPairs& S;
        bool Was;
        ~Hold() { S.Busy = Was; }
    } hold{now, now.Busy};
    now.Busy = true;

    // A quiet step shares one empty record set; a busy one refills the set of the step before
    // last. The local pointers keep this step's records alive even if game code steps the world
    // again from a contact call; such an inner step leaves the outer step's records as they are.
    // The same pairs as last step (the usual case) keep last step's set, brought up to date.
    const bool outer = !Delivering;
    auto newRecords = [&](bool any, bool same, std::shared_ptr<PairRecords>& prev, std::shared_ptr<PairRecords>& spare) {
        if (!any) return NoPairs;
        if (outer && same && prev.use_count() == 1) return prev;
        if (outer && spare && spare.use_count() == 1) return std::exchange(spare, nullptr);
        return std::make_shared<PairRecords>();
    };
    std::shared_ptr<PairRecords> nowContacts =
        newRecords(!now.Contacts.empty(), SameKeys(now.Contacts, *PrevContacts), PrevContacts, SpareContacts);
    std::shared_ptr<PairRecords> nowTriggers =
        newRecords(!now.Triggers.empty(), SameKeys(now.Triggers, *PrevTriggers), PrevTriggers, SpareTriggers);
    RecordPairs(now, *nowContacts, *nowTriggers, *PrevContacts, *PrevTriggers, outer);
    std::shared_ptr<PairRecords> prevContacts = std::exchange(PrevContacts, nowContacts);
    std::shared_ptr<PairRecords> prevTriggers = std::exchange(PrevTriggers, nowTriggers);
    {
        struct Calls {
            bool& Flag;
            bool Was;
            ~Calls() { Flag = Was; }
        } calls{Delivering, Delivering};
        Delivering = true;
        DeliverContacts(now, *nowContacts, *prevContacts);
        DeliverTriggers(now, *nowTriggers, *prevTriggers);
    }
    // Kept for the step after next once nothing else holds them.
    auto keep = [&](std::shared_ptr<PairRecords>& old, std::shared_ptr<PairRecords>& spare) {
        if (old == NoPairs || old.use_count() != 1) return;
        old->clear();
        spare = std::move(old);
    };
    keep(prevContacts, SpareContacts);
    keep(prevTriggers, SpareTriggers);
}

}  // namespace engine
