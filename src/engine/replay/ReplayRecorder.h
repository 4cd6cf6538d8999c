#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/replay/ReplayData.h"
#include "engine/scene/SceneNode.h"

namespace engine {

class MeshHolder;
class MeshRenderer;
class Mesh;
class Scene;
class SceneNode;
struct StartedSound;

/// A node's replay path: names with sibling indices from the root.
std::string ReplayPath(const SceneNode& node);
/// The node a replay path names in `scene`, or null.
SceneNode* FindReplayPath(const Scene& scene, const std::string& path);

/// Keeps the last Seconds of play: every drawn node and its ancestors (pose, visibility, parent,
/// lamp colour), the vertices dents moved, and the sounds started. Only what changed is stored.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder() { Clear(); }
    // The nodes it follows point at it.
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    double Seconds = 30;
    /// Hard cap on the buffer, whatever is on screen; the oldest frames go first.
    size_t MaxBytes = 96u << 20;

    /// Records one shown frame of `scene` that took `realDt` of real time.
    void Sample(Scene& scene, float realDt, double gameTime, float timeScale,
                const std::vector<StartedSound>& sounds);
    void Clear();

    const ReplayBuffer& Buffer() const { return _buffer; }
    size_t FrameCount() const { return _buffer.Frames.size(); }
    /// Memory the recording holds now (frames, slots, vertex copies).
    size_t Bytes() const;
    /// The node of a slot while it lives.
    SceneNode* SlotNode(uint32_t slot) const { return slot < _live.size() ? _live[slot].Node.Get() : nullptr; }
    int32_t SlotOf(const SceneNode* node) const;
    /// A copy for saving: the buffer with the vertices of every dented mesh before its first frame.
    ReplayBuffer Snapshot() const;

private:
    struct MeshShadow {
        const Mesh* Current = nullptr;
        uint32_t Version = 0;
        std::vector<Vec3> Vertices, Normals;  // only once the holder has its own mesh
    };
    struct LiveSlot {
        Ref<SceneNode> Node;
        Ref<MeshRenderer> Renderer;
        Ref<MeshHolder> Holder;
        const SceneNode* ParentPtr = nullptr;
        int32_t ParentSlot = -1;
        int64_t SeenSample = -1;
        int64_t LastChange = 0;  // sample of its last stored change
        MeshShadow Mesh;
    };
    uint32_t SlotFor(SceneNode* node);
    void SampleMesh(uint32_t slot, LiveSlot& live, ReplayFrame& frame);
    void Evict();
    int32_t TintIndex(const std::string& name);

    ReplayBuffer _buffer;
    std::vector<ReplaySlotState> _current;  // state after the newest frame
    std::vector<LiveSlot> _live;
    std::unordered_map<uint64_t, uint32_t> _slotById;
    std::vector<uint32_t> _freeSlots;
    const Scene* _scene = nullptr;
    double _clock = 0;
    int64_t _samples = 0;
    size_t _frameBytes = 0;
    size_t _slotBytes = 0;  // recounted twice a second
    size_t SlotBytes() const;
    std::vector<const void*> _lastLists[4];
    // Frames where nothing but poses changed (the same change epoch) look only at the nodes that
    // said they moved; any other change has every slot looked at again.
    SceneNode::PoseFollower _moved;
    uint32_t _epoch = 0;
    bool _epochKnown = false;
    void SampleAll(Scene& scene, ReplayFrame& frame);
    void SampleMoved(Scene& scene, ReplayFrame& frame);
    void SamplePose(uint32_t slot, SceneNode& node, ReplayFrame& frame);
};

}  // namespace engine
