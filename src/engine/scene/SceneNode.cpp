/*
 * Implements a tree of nodes that own their children and components, with transforms stored
 * relative to the parent. Changes of activity, parent or scene lead to NotifyLifecycle or
 * ActivationChanged, which use the flags on each component to send just the calls that are due.
 * World matrices are cached and rebuilt on demand after InvalidateWorld. Destroy marks objects
 * dead at once and leaves freeing them to the engine, which is why child lookups test IsAlive.
 * Structural changes also bump ChangeEpoch.
 */
#include "engine/scene/SceneNode.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneScript.h"
#include "engine/core/ChangeEpoch.h"

namespace engine {

SceneNode::SceneNode(std::string name) : Name(std::move(name)) {}
SceneNode::~SceneNode() {
    _components.clear();
    _children.clear();
}

bool SceneNode::ActiveInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->_parent)
        if (!n->_activeSelf) return false;
    return true;
}

bool SceneNode::IsLive() const { return IsAlive() && _scene && _scene->IsLive(); }

void SceneNode::SetActive(bool active) {
    if (_activeSelf == active) return;
    ChangeEpoch::Bump();
    // Activity is compared across the whole parent chain, because a switch beneath an inactive
    // parent changes nothing for the components and must send no calls.
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    bool now = ActiveInHierarchy();
    if (was != now) ActivationChanged(now);
}

void SceneNode::ActivationChanged(bool nowActive) {
    if (!IsLive()) return;
    if (nowActive) {
        NotifyLifecycle();
        return;
    }
    // Depth-first: everything below just went inactive.
    std::vector<SceneNode*> stack{this};
    while (!stack.empty()) {
        SceneNode* n = stack.back();
        stack.pop_back();
        if (!n->IsAlive()) continue;
        // The size is read again on each pass, since OnDisabled may attach another component and
        // reallocate the vector.
        for (size_t i = 0; i < n->_components.size(); ++i) {
            Component* c = n->_components[i].get();
            if (!c->IsAlive()) continue;
            if (c->_enabledNotified) {
                // Cleared before the callback, so a Destroy made inside OnDisabled does not send
                // it a second time.
                c->_enabledNotified = false;
                c->OnDisabled();
            }
            // Stops routines even on scripts that were disabled already; SetEnabled makes no such
            // call of its own.
            if (auto* s = dynamic_cast<SceneScript*>(c)) s->StopAllRoutines();
        }
        // Pushed in reverse so that the first child is popped first. Children switched off
        // themselves are left out, as their branches were inactive before.
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it)
            if ((*it)->_activeSelf) stack.push_back(it->get());
    }
}

// Walks from the node downwards, giving each component OnCreated once and OnEnabled when it is
// due. It can run over the same tree repeatedly, because components whose flags are already set
// pass through untouched.
void SceneNode::NotifyLifecycle() {
    if (!IsLive() || !ActiveInHierarchy()) return;
    Engine* engine = Engine::Instance();
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsAlive()) continue;
        if (!c->_created) {
            // Set before the callback, so a nested pass, for instance from toggling the node
            // inside OnCreated, does not create the component again.
            c->_created = true;
            if (engine) engine->RegisterCreated(c);
            c->OnCreated();
        }
        // Tested afresh because OnCreated may have destroyed or disabled the component, or
        // switched its node off.
        if (c->IsAlive() && c->_enabled && !c->_enabledNotified && IsAlive() && ActiveInHierarchy()) {
            c->_enabledNotified = true;
            c->OnEnabled();
            if (!c->_started && engine) engine->QueueStart(c);
        }
        // Once a callback has killed or deactivated the node, the walk stops; components not yet
        // reached get their calls if the node becomes active again.
        if (!IsAlive() || !ActiveInHierarchy()) return;
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        SceneNode* child = _children[i].get();
        if (child->_activeSelf) child->NotifyLifecycle();
        if (!IsAlive() || !ActiveInHierarchy()) return;
    }
}

std::vector<SceneNode*> SceneNode::Children() const {
    std::vector<SceneNode*> out;
    out.reserve(_children.size());
    for (auto& c : _children)
        if (c->IsAlive()) out.push_back(c.get());
    return out;
}

int SceneNode::SiblingIndex() const {
    if (_parent) {
        int i = 0;
        for (auto& c : _parent->_children) {
            if (c.get() == this) return i;
            if (c->IsAlive()) ++i;
        }
        return -1;
    }
    return _scene ? _scene->RootIndex(this) : 0;
}

void SceneNode::SetSiblingIndex(int index) {
    if (!_parent) {
        if (_scene) _scene->SetRootIndex(this, index);
        return;
    }
    auto& v = _parent->_children;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    if (it == v.end()) return;
    auto self = std::move(*it);
    v.erase(it);
    // Clamped after the erase: in a list of three, two remain, so index 5 becomes 2, the end.
    // SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, std::move(self));
}

void SceneNode::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

SceneNode* SceneNode::Root() {
    SceneNode* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
    for (const SceneNode* n = this; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

SceneNode* SceneNode::FindChild(std::string_view name) const {
    for (auto& c : _children)
        if (c->IsAlive() && c->Name == name) return c.get();
    return nullptr;
}

SceneNode* SceneNode::FindPath(std::string_view path) const {
    const SceneNode* n = this;
    size_t start = 0;
    while (n && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty parts are skipped, so "/A//B/" resolves like "A/B", and an empty path gives the
        // node itself.
        if (!part.empty()) n = n->FindChild(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneNode*>(n);
}

std::string SceneNode::Path() const {
    std::string p;
    for (const SceneNode* n = this; n; n = n->_parent) p = "/" + n->Name + p;
    return p;
}

void SceneNode::Visit(const std::function<void(SceneNode&)>& fn) {
    if (!IsAlive()) return;
    fn(*this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->Visit(fn);
}

void SceneNode::SetSceneRecursive(Scene* scene) {
    if (_scene != scene) ChangeEpoch::Bump();
    _scene = scene;
    for (auto& c : _children) c->SetSceneRecursive(scene);
}

std::unique_ptr<SceneNode> SceneNode::ReleaseChild(SceneNode* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](auto& p) { return p.get() == child; });
    if (it == _children.end()) return nullptr;
    auto out = std::move(*it);
    _children.erase(it);
    // The scene pointer stays as it was; SetParent reads it to choose the scene in which a node
    // without a parent becomes a root.
    out->_parent = nullptr;
    out->InvalidateWorld();
    ChangeEpoch::Bump();
    return out;
}

// Sends no lifecycle calls: SetParent checks liveness itself afterwards, and a node fresh from
// Create has no components to tell.
void SceneNode::AdoptChild(std::unique_ptr<SceneNode> child, int index) {
    child->_parent = this;
    child->InvalidateWorld();
    ChangeEpoch::Bump();
    child->SetSceneRecursive(_scene);
    if (index < 0 || index >= static_cast<int>(_children.size()))
        _children.push_back(std::move(child));
    else
        _children.insert(_children.begin() + index, std::move(child));
}

void SceneNode::SetParent(SceneNode* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: a node cannot become a child of its own descendant");
        return;
    }
    // World pose and activity must be read before the release, which cuts the parent chain they
    // are computed from.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool was = ActiveInHierarchy();
    bool wasLive = IsLive();

    std::unique_ptr<SceneNode> self;
    if (_parent) self = _parent->ReleaseChild(this);
    else if (_scene) self = _scene->ReleaseRoot(this);
    if (!self) {
        Log::Error("SetParent: node '" + Name + "' has no owner");
        return;
    }
    if (parent) {
        parent->AdoptChild(std::move(self));
    } else {
        Scene* target = _scene;
        if (!target && Engine::Instance()) target = Engine::Instance()->ActiveScene();
        target->AddRoot(std::move(self));
    }
    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        Vec3 ps = _parent ? _parent->LossyScale() : Vec3(1);
        // Divides out the parent's scale per axis: a world scale of 6 under a parent scale of 2 is
        // stored as 3. An axis where the parent has zero keeps the world value, avoiding a
        // division by zero.
        _localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        InvalidateWorld();
    }
    bool now = ActiveInHierarchy();
    // A node that has just become live needs the full pass, including creation; one that was live
    // before needs calls only if its activity changed. If AddRoot has already notified the node,
    // the flags keep the calls from repeating.
    if (!wasLive && IsLive()) {
        NotifyLifecycle();
    } else if (was != now) {
        ActivationChanged(now);
    }
}

// --- Transform ---

Mat4 SceneNode::LocalMatrix() const {
    // A point is scaled first, then rotated, then moved.
    Mat4 m = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

const Mat4& SceneNode::LocalToWorld() const {
    // Rebuilding asks the parent, which refreshes its own stale ancestors in turn. The cache holds
    // only while each write to a local value is followed by InvalidateWorld.
    if (_worldDirty) {
        _world = _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
        _worldDirty = false;
    }
    return _world;
}

// Needs a nonzero scale on this node and its ancestors, because otherwise the matrix has no
// inverse.
Mat4 SceneNode::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 SceneNode::Position() const {
    if (!_parent) return _localPosition;
    return Vec3(_parent->LocalToWorld() * Vec4(_localPosition, 1));
}

Quat SceneNode::Rotation() const {
    Quat q = _localRotation;
    // Combines the stored rotations up the chain instead of extracting one from the world matrix,
    // where scale is mixed in.
    for (const SceneNode* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
    return q;
}

Vec3 SceneNode::LossyScale() const {
    Vec3 s = _localScale;
    // Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale
    // the result is an approximation.
    for (const SceneNode* p = _parent; p; p = p->_parent) s *= p->_localScale;
    return s;
}

void SceneNode::SetPosition(const Vec3& p) {
    _localPosition = _parent ? Vec3(_parent->WorldToLocal() * Vec4(p, 1)) : p;
    InvalidateWorld();
}

void SceneNode::SetRotation(const Quat& q) {
    // Takes the parent's rotation out first: under a parent turned 90 degrees, a world turn of 120
    // about the same axis is stored as 30. Normalizing keeps rounding errors from building up.
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * q : q);
    InvalidateWorld();
}

void SceneNode::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

// The fourth component of 1 lets the node's position apply to points; the vector versions pass 0,
// so they are rotated and scaled but not moved.
Vec3 SceneNode::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 SceneNode::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
Vec3 SceneNode::TransformVector(const Vec3& v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }
Vec3 SceneNode::InverseTransformVector(const Vec3& v) const { return Vec3(WorldToLocal() * Vec4(v, 0)); }

void SceneNode::Translate(const Vec3& d, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}

void SceneNode::Rotate(const Vec3& e, Space space) {
    Quat r = math::Euler(e);
    if (space == Space::Self) {
        // Multiplying on the right turns about the node's own axes; the other branch multiplies on
        // the left to turn about the world's.
        _localRotation = glm::normalize(_localRotation * r);
        InvalidateWorld();
    } else {
        SetRotation(r * Rotation());
    }
}

void SceneNode::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat r = math::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        _localRotation = glm::normalize(_localRotation * r);
        InvalidateWorld();
    } else {
        SetRotation(r * Rotation());
    }
}

void SceneNode::LookAt(const Vec3& p, const Vec3& up) {
    Vec3 d = p - Position();
    // A target at the node's own position gives no direction, so the rotation is left alone.
    if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

// --- Components ---

Component* SceneNode::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_node = this;
    _components.push_back(std::move(c));
    ChangeEpoch::Bump();
    // On a live, active node the component catches up at once with the calls NotifyLifecycle would
    // send; otherwise it gets them when the node becomes active in a live scene.
    if (IsLive() && ActiveInHierarchy()) {
        Engine* engine = Engine::Instance();
        raw->_created = true;
        if (engine) engine->RegisterCreated(raw);
        raw->OnCreated();
        if (raw->IsAlive() && raw->_enabled && !raw->_enabledNotified && ActiveInHierarchy()) {
            raw->_enabledNotified = true;
            raw->OnEnabled();
            if (!raw->_started && engine) engine->QueueStart(raw);
        }
    }
    return raw;
}

std::unique_ptr<Component> SceneNode::DetachRaw(Component* c) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& p) { return p.get() == c; });
    if (it == _components.end()) return nullptr;
    auto out = std::move(*it);
    _components.erase(it);
    out->_node = nullptr;
    ChangeEpoch::Bump();
    return out;
}

SceneNode* SceneNode::Create(std::string name, SceneNode* parent) {
    if (parent) {
        auto n = std::make_unique<SceneNode>(std::move(name));
        SceneNode* raw = n.get();
        parent->AdoptChild(std::move(n));
        return raw;
    }
    Engine* engine = Engine::Instance();
    if (!engine || !engine->ActiveScene()) {
        Log::Error("SceneNode::Create: no active scene");
        return nullptr;
    }
    return engine->ActiveScene()->CreateNode(std::move(name));
}

void SceneNode::MarkDestroyedRecursive() {
    ChangeEpoch::Bump();
    for (auto& c : _children) c->MarkDestroyedRecursive();
    for (auto& c : _components) {
        if (c->IsAlive() && c->_enabledNotified) {
            c->_enabledNotified = false;
            c->OnDisabled();
        }
        c->MarkDead();
    }
    // The node is marked last, so OnDisabled on its own components still finds it alive, although
    // its children are dead by then.
    MarkDead();
}

void SceneNode::RunDestroyCallbacks() {
    // Children are told before their parent. Components that were never created get no
    // OnDestroyed, and the flag makes a second run skip those already told.
    for (auto& c : _children) c->RunDestroyCallbacks();
    for (auto& c : _components) {
        if (c->_created && !c->_destroyNotified) {
            c->_destroyNotified = true;
            c->OnDestroyed();
        }
    }
}

void SceneNode::Destroy(SceneNode* node) {
    if (!node || !node->IsAlive()) return;
    Engine* engine = Engine::Instance();
    // OnDisabled runs here and now, while OnDestroyed and the freeing wait for
    // Engine::FlushDestroys, so the node's memory stays readable until then.
    node->MarkDestroyedRecursive();
    if (engine) engine->QueueDestroy(node);
}

void SceneNode::Destroy(Component* c) {
    if (!c || !c->IsAlive()) return;
    ChangeEpoch::Bump();
    if (c->_enabledNotified) {
        c->_enabledNotified = false;
        c->OnDisabled();
    }
    // Marked dead only after OnDisabled, so that callback still runs on a living component.
    c->MarkDead();
    if (Engine* engine = Engine::Instance()) engine->QueueDestroy(c);
}

}  // namespace engine
