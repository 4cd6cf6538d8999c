#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { Self, World };

/// An object of the scene graph: name, tag, layer, active flag, transform, children, components.
class SceneNode : public Object {
public:
    explicit SceneNode(std::string name = "Node");
    ~SceneNode() override;

    std::string Name;
    std::string Tag = "Untagged";
    int Layer = 0;  ///< 0..31

    // --- Activity ---
    bool ActiveSelf() const { return _activeSelf; }
    /// The node and all its ancestors are on.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- Hierarchy ---
    SceneNode* Parent() const { return _parent; }
    /// Re-parent; keeps the world pose when worldPositionStays, else keeps the local pose.
    /// nullptr makes it a root of its scene.
    void SetParent(SceneNode* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children.size(); }
    SceneNode* GetChild(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    std::vector<SceneNode*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    SceneNode* Root();
    bool IsChildOf(const SceneNode* ancestor) const;  ///< true for itself too
    /// Direct child by exact name.
    SceneNode* FindChild(std::string_view name) const;
    /// Relative path "A/B/C" below this node.
    SceneNode* FindPath(std::string_view path) const;
    /// "/Root/Child/Node".
    std::string Path() const;
    Scene* GetScene() const { return _scene; }
    /// Depth-first visit of this node and its descendants (inactive too).
    void Visit(const std::function<void(SceneNode&)>& fn);

    // --- Transform (metres, degrees at the API) ---
    Vec3 LocalPosition() const { return _localPosition; }
    Quat LocalRotation() const { return _localRotation; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p) {
        _localPosition = p;
        InvalidateWorld();
    }
    void SetLocalRotation(const Quat& q) {
        _localRotation = glm::normalize(q);
        InvalidateWorld();
    }
    void SetLocalScale(const Vec3& s) {
        _localScale = s;
        InvalidateWorld();
    }
    /// Puts back a stored local pose bit for bit (the rotation is not normalised again).
    void RestoreLocalPose(const Vec3& p, const Quat& q, const Vec3& s) {
        _localPosition = p;
        _localRotation = q;
        _localScale = s;
        InvalidateWorld();
    }
    /// Who hears of a node's local pose changes (the replay recorder, so it need not look at the
    /// nodes that stood still): the node's Id goes into Changed at its first change since the
    /// follower called Heard. One follower per node.
    struct PoseFollower {
        std::vector<uint32_t> Changed;
    };
    void FollowPose(PoseFollower* follower, uint32_t id) {
        _follower = follower;
        _followId = id;
        _followQueued = false;
    }
    void Heard() { _followQueued = false; }

    Vec3 LocalEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vec3& e) {
        _localRotation = math::Euler(e);
        InvalidateWorld();
    }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

    Vec3 Forward() const { return Rotation() * math::Forward; }
    Vec3 Up() const { return Rotation() * math::Up; }
    Vec3 Right() const { return Rotation() * math::Right; }

    Mat4 LocalMatrix() const;
    /// Cached until this node's or an ancestor's pose or parent changes.
    const Mat4& LocalToWorld() const;
    /// Changes whenever this node's world transform may have changed since it was last computed
    /// (its own pose, an ancestor's, or its parent). Read it while WorldCached() to follow changes.
    uint32_t WorldVersion() const { return _worldVersion; }
    bool WorldCached() const { return !_worldDirty; }
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;
    void Translate(const Vec3& d, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::Up);

    // --- Components ---
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        MarkContactCalls(*raw);
        Attach(std::move(c));
        return raw;
    }
    /// Attaches an already built component (used by the loader and the cloner).
    Component* Attach(std::unique_ptr<Component> c);
    /// Detaches without lifecycle calls (loader use only).
    std::unique_ptr<Component> DetachRaw(Component* c);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This node first, then descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkDown(includeInactive, [&](const SceneNode& n) {
            if (!found) found = n.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        WalkDown(includeInactive, [&](const SceneNode& n) {
            for (auto* t : n.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = true) const {
        for (const SceneNode* n = this; n; n = n->_parent)
            if (includeInactive || n->ActiveInHierarchy())
                if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = true) const {
        std::vector<T*> out;
        for (const SceneNode* n = this; n; n = n->_parent)
            if (includeInactive || n->ActiveInHierarchy())
                for (auto* t : n->GetComponents<T>()) out.push_back(t);
        return out;
    }

    // --- Creation and destruction ---
    /// A new node under parent (or a root of the active scene when parent is null).
    static SceneNode* Create(std::string name, SceneNode* parent = nullptr);
    /// Deferred destroy: reads as dead at once, goes at the end of the frame.
    static void Destroy(SceneNode* node);
    static void Destroy(Component* component);

    // Engine side.
    void SetSceneRecursive(Scene* scene);
    void NotifyLifecycle();  ///< runs creation/enable calls for an attached live subtree
    bool IsLive() const;     ///< in a scene that is running
    /// Releases ownership of a child (moving it to another owner).
    std::unique_ptr<SceneNode> ReleaseChild(SceneNode* child);
    void AdoptChild(std::unique_ptr<SceneNode> child, int index = -1);
    void SetParentRaw(SceneNode* p) {
        _parent = p;
        InvalidateWorld();
    }
    void MarkDestroyedRecursive();
    void RunDestroyCallbacks();

private:
    template <class F>
    void WalkDown(bool includeInactive, F&& fn) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        WalkDownImpl(includeInactive, fn);
    }
    template <class F>
    bool WalkDownImpl(bool includeInactive, F& fn) const {
        if (!IsAlive()) return true;
        if (!fn(*this)) return false;
        for (auto& c : _children)
            if (includeInactive || c->_activeSelf)
                if (!c->WalkDownImpl(includeInactive, fn)) return false;
        return true;
    }
    void ActivationChanged(bool nowActive);
    /// Called where this node's own pose or parent changed.
    void InvalidateWorld() {
        if (_follower && !_followQueued) {
            _followQueued = true;
            _follower->Changed.push_back(_followId);
        }
        InvalidateWorldBelow();
    }
    /// A dirty node's descendants are all dirty too, so the walk stops at the first dirty one.
    void InvalidateWorldBelow() {
        if (_worldDirty) return;
        _worldDirty = true;
        ++_worldVersion;
        for (auto& c : _children) c->InvalidateWorldBelow();
    }

    bool _activeSelf = true;
    SceneNode* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<SceneNode>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition{0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1};
    mutable Mat4 _world{1};
    mutable bool _worldDirty = true;
    uint32_t _worldVersion = 0;
    bool _followQueued = false;
    uint32_t _followId = 0;
    PoseFollower* _follower = nullptr;
};

}  // namespace engine
