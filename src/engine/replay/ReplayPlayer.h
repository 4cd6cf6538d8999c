#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/replay/ReplayData.h"

namespace engine {

class MeshHolder;
class MeshRenderer;
class SceneNode;

/// Shows a recorded stretch on the live scene's own nodes without simulating anything: Show()
/// puts the recorded poses, visibility, lamp colours and dents on them for drawing, RestoreLive()
/// puts the live state back before the game's scripts run, and Close() leaves everything as it was.
class ReplayPlayer {
public:
    /// 1, 0.5 or 0.25 in the view; any value above 0 works.
    float Speed = 1;
    bool Paused = false;
    /// Not posed by Show (the view's own camera).
    SceneNode* Excluded = nullptr;

    /// `nodes` has one entry per slot (null where the node is gone). `meshesAtNewest`: the nodes'
    /// meshes show the newest frame now (a live recording); otherwise the buffer's base meshes are written first.
    bool Open(const ReplayBuffer& buffer, std::vector<SceneNode*> nodes, bool meshesAtNewest);
    void Close();
    bool IsOpen() const { return _buffer != nullptr; }
    const ReplayBuffer* Buffer() const { return _buffer; }

    size_t FrameCount() const { return _buffer ? _buffer->Frames.size() : 0; }
    size_t Frame() const { return _frame; }
    double Time() const { return _time; }
    double Duration() const { return _buffer ? _buffer->Duration() : 0; }
    /// Jumps to a moment (seconds from the start, clamped); plays no sounds.
    void Seek(double seconds);
    void SeekFrame(size_t frame);
    /// Plays on by real time × Speed (unless paused), starting the recorded sounds it passes.
    void Advance(double realDt);

    void Show();
    void RestoreLive();
    /// The node's world transform at the shown moment; false for a node the replay does not hold.
    bool WorldPose(const SceneNode* node, Vec3& position, Quat& rotation) const;
    /// The slot's state at the shown moment (tests compare it with the live recording).
    const std::vector<ReplaySlotState>& State() const { return _state; }
    SceneNode* SlotNode(uint32_t slot) const { return slot < _nodes.size() ? _nodes[slot].Node.Get() : nullptr; }

private:
    struct Bound {
        Ref<SceneNode> Node;
        Ref<MeshRenderer> Renderer;
        Ref<MeshHolder> Holder;
        ReplayPose LivePose;
        std::map<std::string, Color> LiveBlock;
        std::vector<Vec3> LiveVertices, LiveNormals;
        bool HasLiveMesh = false;
    };
    void MoveStateTo(size_t frame);
    void MoveMeshesTo(int64_t frame);
    Mat4 WorldMatrix(uint32_t slot, int depth = 0) const;
    int32_t SlotOf(const SceneNode* n) const;

    const ReplayBuffer* _buffer = nullptr;
    std::vector<Bound> _nodes;
    std::unordered_map<const SceneNode*, uint32_t> _slotOf;
    std::vector<ReplaySlotState> _state;
    size_t _frame = 0;
    int64_t _stateFrame = -1;
    int64_t _meshFrame = -1;
    double _time = 0;
};

}  // namespace engine
