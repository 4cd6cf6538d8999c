/*
 * Plays a ReplayBuffer back on the scene's own nodes and puts their live state back afterwards.
 * Open binds nodes to slots and saves what playback will overwrite; Seek, SeekFrame and Advance
 * choose a frame and bring the recorded state and the meshes to it. Nodes and renderers follow
 * when Show is called, so it has to run after a move for the new frame to be seen. Close undoes it
 * all. The buffer is held by pointer and must outlive playback.
 */
#include "engine/replay/ReplayPlayer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace engine {

// `nodes` is indexed by slot; null or absent entries stay unbound. An earlier replay is closed
// first, even when this one is refused for having no frames.
bool ReplayPlayer::Open(const ReplayBuffer& buffer, std::vector<SceneNode*> nodes, bool meshesAtNewest) {
    Close();
    if (buffer.Frames.empty()) return false;
    _buffer = &buffer;
    nodes.resize(buffer.Slots.size(), nullptr);
    _nodes.assign(nodes.size(), {});
    _slotOf.clear();
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        SceneNode* n = nodes[i];
        if (!n) continue;
        Bound& b = _nodes[i];
        b.Node.Reset(n);
        b.Renderer.Reset(n->GetComponent<MeshRenderer>());
        b.Holder.Reset(n->GetComponent<MeshHolder>());
        b.LivePose = {n->LocalPosition(), n->LocalRotation(), n->LocalScale()};
        if (b.Renderer) b.LiveBlock = b.Renderer->PropertyBlock();
        _slotOf[n] = i;
        if (buffer.Slots[i].HasMesh && b.Holder) {
            if (Mesh* m = b.Holder->GetMesh()) {
                b.LiveVertices = m->Vertices;
                b.LiveNormals = m->Normals;
                b.HasLiveMesh = true;
            }
        }
    }
    // _meshFrame is the frame whose dents the meshes now show, -1 meaning before the first. With
    // 100 frames it starts at 99, or at -1 once the base meshes are written in.
    _meshFrame = static_cast<int64_t>(buffer.Frames.size()) - 1;
    if (!meshesAtNewest) {
        for (const auto& [slot, base] : buffer.BaseMeshes) {
            if (slot >= _nodes.size() || !_nodes[slot].HasLiveMesh) continue;
            Mesh* m = _nodes[slot].Holder->GetMesh();
            // A mesh with another vertex count cannot take the recorded ones and keeps its own.
            if (m->Vertices.size() != base.first.size()) continue;
            m->Vertices = base.first;
            if (base.second.size() == m->Normals.size()) m->Normals = base.second;
            m->MarkChanged();
        }
        _meshFrame = -1;
    }
    _stateFrame = -1;
    _time = 0;
    // Starts on the newest frame. From a _meshFrame of -1 this also applies every recorded dent in
    // turn.
    SeekFrame(buffer.Frames.size() - 1);
    return true;
}

void ReplayPlayer::Close() {
    if (!_buffer) return;
    // Must come before _nodes is cleared, as the saved live state is kept there.
    RestoreLive();
    for (Bound& b : _nodes) {
        if (b.Renderer) b.Renderer->Override = MeshRenderer::DrawOverride::None;
        if (b.HasLiveMesh && b.Holder)
            if (Mesh* m = b.Holder->GetMesh()) {
                m->Vertices = b.LiveVertices;
                m->Normals = b.LiveNormals;
                m->MarkChanged();
            }
    }
    _nodes.clear();
    _slotOf.clear();
    _state.clear();
    _buffer = nullptr;
    Excluded = nullptr;
    Paused = false;
    Speed = 1;
}

void ReplayPlayer::Seek(double seconds) {
    if (!_buffer) return;
    _time = std::clamp(seconds, 0.0, Duration());
    _frame = _buffer->FrameAt(_time);
    MoveStateTo(_frame);
}

void ReplayPlayer::SeekFrame(size_t frame) {
    if (!_buffer) return;
    _frame = std::min(frame, _buffer->Frames.size() - 1);
    _time = _buffer->FrameTime(_frame);
    MoveStateTo(_frame);
}

// Moves on by real time scaled by Speed and plays the one-shot sounds of the frames passed: going
// from frame 10 to 13 plays those of 11, 12 and 13. Seeking plays none.
void ReplayPlayer::Advance(double realDt) {
    if (!_buffer || Paused || realDt <= 0) return;
    size_t from = _frame;
    _time = std::min(_time + realDt * Speed, Duration());
    _frame = _buffer->FrameAt(_time);
    for (size_t f = from + 1; f <= _frame && f < _buffer->Frames.size(); ++f)
        for (const ReplaySound& s : _buffer->Frames[f].Sounds) {
            // Engine and tyre loops belong to their sources; only the crash and glass hits replay.
            if (s.Loop || !s.Clip) continue;
            if (AudioSource* src = AudioSource::PlayClipAtPoint(s.Clip, s.Position, s.Volume)) {
                // Pitch follows playback speed: at half speed a recorded pitch of 1 plays at 0.5.
                src->Pitch = s.Pitch * Speed;
                src->IgnoreListenerVolume = true;  // the live game's sound stays muted under the replay
            }
        }
    MoveStateTo(_frame);
    if (_time >= Duration()) Paused = true;
}

void ReplayPlayer::MoveStateTo(size_t frame) {
    const int64_t target = static_cast<int64_t>(frame);
    // Pose and look changes hold new values without the old ones, so they cannot be undone. Going
    // from frame 50 back to 40 starts again from Base and applies frames 0 to 40; going forward
    // applies just the frames between.
    if (_stateFrame < 0 || target < _stateFrame) {
        _state = _buffer->Base;
        _state.resize(_buffer->Slots.size());
        _stateFrame = -1;
    }
    for (int64_t f = _stateFrame + 1; f <= target; ++f) ReplayBuffer::ApplyFrame(_buffer->Frames[f], _state);
    _stateFrame = target;
    MoveMeshesTo(target);
}

// Unlike poses, dents store values from before and after, so meshes step either way from where
// they are. This relies on _meshFrame matching what the meshes hold.
void ReplayPlayer::MoveMeshesTo(int64_t target) {
    std::vector<Mesh*> touched;
    auto write = [&](const ReplayMeshChange& c, bool forward) {
        if (c.Slot >= _nodes.size() || !_nodes[c.Slot].HasLiveMesh || !_nodes[c.Slot].Holder) return;
        Mesh* m = _nodes[c.Slot].Holder->GetMesh();
        const auto& v = forward ? c.NewVertices : c.OldVertices;
        const auto& nrm = forward ? c.NewNormals : c.OldNormals;
        for (size_t k = 0; k < c.Indices.size(); ++k) {
            uint32_t i = c.Indices[k];
            if (i < m->Vertices.size()) m->Vertices[i] = v[k];
            if (k < nrm.size() && i < m->Normals.size()) m->Normals[i] = nrm[k];
        }
        touched.push_back(m);
    };
    // From 3 to 5 this applies frames 4 and 5; the loop below goes back by undoing 5, then 4.
    for (; _meshFrame < target; ++_meshFrame)
        for (const auto& c : _buffer->Frames[_meshFrame + 1].Meshes) write(c, true);
    for (; _meshFrame > target; --_meshFrame) {
        const auto& changes = _buffer->Frames[_meshFrame].Meshes;
        // Undone in reverse, so where two dents in a frame moved the same vertex, the value from
        // before the first is written last.
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) write(*it, false);
    }
    // A mesh dented several times on the way is listed once, and so marked changed once.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (Mesh* m : touched) m->MarkChanged();
}

int32_t ReplayPlayer::SlotOf(const SceneNode* n) const {
    auto it = _slotOf.find(n);
    return it == _slotOf.end() ? -1 : static_cast<int32_t>(it->second);
}

// Builds the matrix from the recorded parent chain, not the live hierarchy. The depth limit of 64
// ends the recursion if recorded parents form a loop.
Mat4 ReplayPlayer::WorldMatrix(uint32_t slot, int depth) const {
    const ReplaySlotState& s = _state[slot];
    Mat4 local = glm::translate(Mat4(1), s.Pose.Position) * glm::mat4_cast(s.Pose.Rotation) *
                 glm::scale(Mat4(1), s.Pose.Scale);
    if (s.Look.Parent >= 0 && static_cast<size_t>(s.Look.Parent) < _state.size() && depth < 64)
        return WorldMatrix(static_cast<uint32_t>(s.Look.Parent), depth + 1) * local;
    // A root, or a parent the replay does not move (kept across scenes, never drawn).
    SceneNode* n = SlotNode(slot);
    if (n && n->Parent() && SlotOf(n->Parent()) < 0) return n->Parent()->LocalToWorld() * local;
    return local;
}

bool ReplayPlayer::WorldPose(const SceneNode* node, Vec3& position, Quat& rotation) const {
    int32_t slot = SlotOf(node);
    if (slot < 0 || !_state[slot].Look.Exists) return false;
    Mat4 m = WorldMatrix(static_cast<uint32_t>(slot));
    position = Vec3(m[3]);
    glm::mat3 r(m);
    // Dividing the scale out of each axis leaves a rotation, which is what quat_cast expects.
    for (int c = 0; c < 3; ++c) r[c] = glm::normalize(r[c]);
    rotation = glm::normalize(glm::quat_cast(r));
    return true;
}

void ReplayPlayer::Show() {
    if (!_buffer) return;
    for (uint32_t i = 0; i < _nodes.size(); ++i) {
        Bound& b = _nodes[i];
        SceneNode* n = b.Node.Get();
        if (!n) continue;
        const ReplaySlotState& s = _state[i];
        MeshRenderer* r = b.Renderer.Get();
        if (!s.Look.Exists) {
            // Not there yet (spawned later) or already gone at this moment.
            if (r) r->Override = MeshRenderer::DrawOverride::Hide;
            continue;
        }
        // The excluded node keeps its live pose but still gets the recorded visibility and tint
        // below.
        if (n != Excluded) {
            SceneNode* recordedParent = s.Look.Parent >= 0 ? SlotNode(static_cast<uint32_t>(s.Look.Parent)) : nullptr;
            // The recorded local pose holds only under the recorded parent. If that parent is
            // untracked or there was none, a live parent that is missing or untracked counts as
            // the same.
            bool sameParent = recordedParent ? n->Parent() == recordedParent : (!n->Parent() || SlotOf(n->Parent()) < 0);
            if (sameParent) {
                n->RestoreLocalPose(s.Pose.Position, s.Pose.Rotation, s.Pose.Scale);
            } else {
                // Detached or re-seated since: place it in the world where it was.
                Vec3 p;
                Quat q;
                if (WorldPose(n, p, q)) n->SetPositionAndRotation(p, q);
            }
        }
        if (r) {
            bool live = r->IsDrawableLive();
            // Overrides only where recording and live state disagree: drawn then but hidden now
            // gives Show, the reverse gives Hide.
            r->Override = s.Look.Drawn == live ? MeshRenderer::DrawOverride::None
                          : s.Look.Drawn       ? MeshRenderer::DrawOverride::Show
                                               : MeshRenderer::DrawOverride::Hide;
            // Cleared first so that a tint from a frame shown earlier does not linger.
            r->ClearPropertyBlock();
            if (s.Look.TintName >= 0 && static_cast<size_t>(s.Look.TintName) < _buffer->TintNames.size())
                r->SetPropertyBlockColor(_buffer->TintNames[s.Look.TintName], s.Look.Tint);
        }
    }
}

// Puts back poses and colours; Close itself resets the draw overrides and meshes. Nodes destroyed
// since Open are skipped.
void ReplayPlayer::RestoreLive() {
    for (Bound& b : _nodes) {
        SceneNode* n = b.Node.Get();
        if (!n) continue;
        n->RestoreLocalPose(b.LivePose.Position, b.LivePose.Rotation, b.LivePose.Scale);
        if (MeshRenderer* r = b.Renderer.Get()) {
            r->ClearPropertyBlock();
            for (const auto& [k, v] : b.LiveBlock) r->SetPropertyBlockColor(k, v);
        }
    }
}

}  // namespace engine
