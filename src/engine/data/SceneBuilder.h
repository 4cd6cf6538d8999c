#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/CodecContext.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// Builds the node tree of one parsed scene or template file, a slice of nodes at a time
/// (SceneLoader runs it to the end at once; SceneManager spreads it over frames). The tree is
/// not live: no script call happens while building. On failure nothing is kept.
class SceneBuilder {
public:
    enum class Mode {
        Scene,     ///< several roots; paths start at a root name
        Template,  ///< one root; paths start below it
    };
    /// Deepest node tree a file may build (templates included). Far above any real scene; keeps the
    /// tree walks, copies and destruction of nodes within the stack.
    static constexpr int MaxNodeDepth = 256;

    SceneBuilder(std::string fileLabel, Json document, Mode mode);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    /// Builds up to `nodeBudget` nodes (references and bindings resolve in the last step).
    /// True once finished, successfully or not.
    bool Step(int nodeBudget);
    /// Runs to the end.
    bool Run() { return Step(1 << 30); }
    bool Done() const { return _phase == Phase::Done; }
    bool Failed() const { return _ctx.Failed(); }
    const std::string& Error() const { return _ctx.Error(); }
    /// 0..1 over the nodes of the file.
    float Progress() const;
    size_t NodeCount() const { return _total; }
    /// The built roots (empty after a failure).
    std::vector<std::unique_ptr<SceneNode>> TakeRoots();

private:
    struct Job {
        const Json* Node;
        SceneNode* Parent;  ///< null for a root
        std::string ParentPath;
        int Depth;  ///< 1 for a root
    };
    enum class Phase { Start, Nodes, Resolve, Done };

    bool Start();
    bool BuildOne(const Job& job);
    bool ApplyNodeKeys(SceneNode& node, const Json& j, bool instance);
    bool AddComponents(SceneNode& node, const Json& list, bool patch);
    bool ApplyOverrides(SceneNode& instanceRoot, const Json& list, const std::string& path);
    bool PushChildren(SceneNode& node, const Json& j, const std::string& path, int depth);
    void Attach(std::unique_ptr<SceneNode> node, SceneNode* parent);
    SceneNode* FindFromRoot(std::string_view path) const;
    bool Fail(const std::string& message);

    std::string _file;
    Json _doc;
    Mode _mode;
    DecodeContext _ctx;
    Phase _phase = Phase::Start;
    std::vector<std::unique_ptr<SceneNode>> _roots;
    std::vector<Job> _jobs;  // depth-first, next job at the back
    std::unordered_map<std::string, SceneNode*> _ids;
    size_t _total = 0;
    size_t _built = 0;
};

}  // namespace engine
