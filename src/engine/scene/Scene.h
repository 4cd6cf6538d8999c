#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneNode.h"

namespace engine {

/// A loaded scene: its root nodes. A scene is "live" once activated; only live scenes run scripts.
class Scene {
public:
    explicit Scene(std::string name = "Untitled", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string Name;
    int BuildIndex = -1;

    bool IsLive() const { return _live; }
    /// Going live runs creation and enable calls for every active node.
    void SetLive(bool live);

    SceneNode* CreateNode(std::string name);
    /// Takes ownership of a root node (running its calls when live). index -1 appends.
    SceneNode* AddRoot(std::unique_ptr<SceneNode> node, int index = -1);
    std::unique_ptr<SceneNode> ReleaseRoot(SceneNode* node);
    std::vector<SceneNode*> RootNodes() const;  ///< alive ones, in order
    int RootIndex(const SceneNode* node) const;
    void SetRootIndex(SceneNode* node, int index);
    /// "/Root/Child" or "Root/Child".
    SceneNode* FindPath(std::string_view path) const;
    SceneNode* FindRoot(std::string_view name) const;
    void Visit(const std::function<void(SceneNode&)>& fn) const;

    /// Destroys every node now, with their destroy calls (scene unload).
    void DestroyAllImmediate();

private:
    friend class SceneNode;
    std::vector<std::unique_ptr<SceneNode>> _roots;
    bool _live = false;
};

}  // namespace engine
