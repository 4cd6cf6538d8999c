/*
 * Turns a running scene into a list of per-frame changes that can be replayed from any kept
 * moment. Sample() gives each tracked node a slot, compares its pose, look and mesh with the last
 * recorded values, and appends the differences as one frame. Evict() then folds the oldest frames
 * into the buffer's Base state, so Base plus the kept frames still rebuilds what was shown. The
 * live slots, current states, Base and Slots are parallel arrays sharing one index and must grow
 * and reset together. Snapshot() adds the starting shapes of dented meshes, which a saved copy
 * needs.
 */
#include "engine/replay/ReplayRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/ChangeEpoch.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/Camera.h"
#include "engine/render/ComponentList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace engine {

// Walks from the node up to its root, putting each part in front of the last, so a wheel under the
// third root object reads "/Car@2/Wheel@0". A root that is in no scene gets index 0.
std::string ReplayPath(const SceneNode& node) {
    std::string out;
    for (const SceneNode* n = &node; n; n = n->Parent()) {
        int index = n->Parent() ? n->SiblingIndex() : (n->GetScene() ? n->GetScene()->RootIndex(n) : 0);
        out = "/" + n->Name + "@" + std::to_string(index) + out;
    }
    return out;
}

// Descends one path part per pass, choosing among the children of the node found so far. An empty
// path, a part without '@' or a name with no match gives null, never the nearest ancestor.
SceneNode* FindReplayPath(const Scene& scene, const std::string& path) {
    SceneNode* at = nullptr;
    size_t pos = 0;
    while (pos < path.size() && path[pos] == '/') {
        size_t end = path.find('/', pos + 1);
        std::string part = path.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        pos = end == std::string::npos ? path.size() : end;
        // The last '@' is the separator, so a name that contains '@' itself still splits
        // correctly: "a@b@3" is name "a@b", index 3.
        size_t atSign = part.rfind('@');
        if (atSign == std::string::npos) return nullptr;
        std::string name = part.substr(0, atSign);
        int index = std::atoi(part.c_str() + atSign + 1);
        std::vector<SceneNode*> siblings = at ? at->Children() : scene.RootNodes();
        SceneNode* pick = nullptr;
        // The same place with the same name first; else the first live one of that name.
        if (index >= 0 && index < static_cast<int>(siblings.size()) && siblings[index]->Name == name) pick = siblings[index];
        for (SceneNode* s : siblings)
            if (!pick && s->Name == name && s->ActiveSelf()) pick = s;
        for (SceneNode* s : siblings)
            if (!pick && s->Name == name) pick = s;
        if (!pick) return nullptr;
        at = pick;
    }
    return at;
}

namespace {
// Compares bytes, not numbers: a NaN equals itself and is not stored again every frame, while 0
// and -0 count as different.
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

// Counts reserved capacity rather than used size. Evict() subtracts this same figure when the
// frame goes, so a frame must not change size once it is in the buffer.
size_t ReplayFrame::Bytes() const {
    size_t b = sizeof(ReplayFrame) + Poses.capacity() * sizeof(ReplayPoseChange) +
               Looks.capacity() * sizeof(ReplayLookChange) + Meshes.capacity() * sizeof(ReplayMeshChange) +
               Sounds.capacity() * sizeof(ReplaySound);
    for (const auto& m : Meshes)
        b += m.Indices.capacity() * sizeof(uint32_t) +
             (m.OldVertices.capacity() + m.NewVertices.capacity() + m.OldNormals.capacity() + m.NewNormals.capacity()) *
                 sizeof(Vec3);
    for (const auto& s : Sounds) b += s.ClipName.capacity();
    return b;
}

size_t ReplayBuffer::FrameAt(double seconds) const {
    if (Frames.empty()) return 0;
    double t = Frames.front().Clock + seconds;
    auto it = std::upper_bound(Frames.begin(), Frames.end(), t,
                               [](double v, const ReplayFrame& f) { return v < f.Clock; });
    if (it == Frames.begin()) return 0;
    return static_cast<size_t>(it - Frames.begin()) - 1;
}

// Overwrites only the slots the frame mentions, so frames have to be applied oldest first on top
// of the state just before them.
void ReplayBuffer::ApplyFrame(const ReplayFrame& f, std::vector<ReplaySlotState>& state) {
    for (const auto& c : f.Looks)
        if (c.Slot < state.size()) state[c.Slot].Look = c.Look;
    for (const auto& c : f.Poses)
        if (c.Slot < state.size()) state[c.Slot].Pose = c.Pose;
}

// Replays from Base up to and including `frame`, so the cost grows with the frame number; an index
// past the end gives the newest state.
std::vector<ReplaySlotState> ReplayBuffer::StateAt(size_t frame) const {
    std::vector<ReplaySlotState> s = Base;
    s.resize(Slots.size());
    for (size_t i = 0; i <= frame && i < Frames.size(); ++i) ApplyFrame(Frames[i], s);
    return s;
}

void ReplayRecorder::Clear() {
    // The nodes hold a pointer to _moved, so they are detached while _live can still name them.
    // The destructor relies on this too.
    for (auto& l : _live)
        if (SceneNode* n = l.Node.Get()) n->FollowPose(nullptr, 0);
    _moved.Changed.clear();
    // An unknown epoch and empty component lists make the next Sample() look at the whole scene.
    // _samples is deliberately left counting, since Evict() only uses differences between sample
    // numbers.
    _epochKnown = false;
    _buffer = {};
    _current.clear();
    _live.clear();
    _slotById.clear();
    _freeSlots.clear();
    _scene = nullptr;
    _slotBytes = 0;
    for (auto& l : _lastLists) l.clear();
    _clock = 0;
    _frameBytes = 0;
}

int32_t ReplayRecorder::SlotOf(const SceneNode* node) const {
    if (!node) return -1;
    auto it = _slotById.find(node->InstanceId());
    return it == _slotById.end() ? -1 : static_cast<int32_t>(it->second);
}

// Looks store this small index instead of the name. Names are only appended until Clear(), so
// indices in older frames stay valid.
int32_t ReplayRecorder::TintIndex(const std::string& name) {
    auto& names = _buffer.TintNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int32_t>(i);
    names.push_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

// Returns the node's slot, creating one if needed, with slots for all its ancestors, because
// recorded poses are local and need the parents' to give a world position.
uint32_t ReplayRecorder::SlotFor(SceneNode* node) {
    auto it = _slotById.find(node->InstanceId());
    if (it != _slotById.end()) {
        _live[it->second].SeenSample = _samples;
        return it->second;
    }
    // Parents first, so a slot's parent always has the lower index of the two when both are new.
    if (SceneNode* p = node->Parent()) SlotFor(p);
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
        // A reused slot still holds the previous node's data, so all four parallel entries are
        // reset before the new node moves in.
        _live[slot] = {};
        _current[slot] = {};
        _buffer.Base[slot] = {};
        _buffer.Slots[slot] = {};
    } else {
        slot = static_cast<uint32_t>(_live.size());
        _live.emplace_back();
        _current.emplace_back();
        _buffer.Base.emplace_back();
        _buffer.Slots.emplace_back();
    }
    // Taken only after the parent call and the growth above, either of which can move _live's
    // storage.
    LiveSlot& l = _live[slot];
    l.Node.Reset(node);
    node->FollowPose(&_moved, slot);
    l.Renderer.Reset(node->GetComponent<MeshRenderer>());
    l.Holder.Reset(node->GetComponent<MeshHolder>());
    l.SeenSample = _samples;
    // Counts as a change, so Evict() does not hand out the slot again before the frames from this
    // sample on are gone.
    l.LastChange = _samples;
    _buffer.Slots[slot].Path = ReplayPath(*node);
    _slotById[node->InstanceId()] = slot;
    return slot;
}

void ReplayRecorder::Sample(Scene& scene, float realDt, double gameTime, float timeScale,
                            const std::vector<StartedSound>& sounds) {
    if (&scene != _scene) {
        Clear();
        _scene = &scene;
        _buffer.SceneName = scene.Name;
    }
    ++_samples;
    ReplayFrame frame;
    // The first frame sits at clock 0 and its realDt is ignored: steps of 0.02 give 0, 0.02, 0.04.
    if (!_buffer.Frames.empty()) _clock += realDt;
    frame.Clock = _clock;
    frame.GameTime = gameTime;
    frame.TimeScale = timeScale;

    // Read before sampling, so a change counted while sampling runs differs from the stored value
    // and brings a full pass next frame.
    const uint32_t epoch = ChangeEpoch::Now();
    if (!_epochKnown || epoch != _epoch) SampleAll(scene, frame);
    else SampleMoved(scene, frame);
    _epoch = epoch;
    _epochKnown = true;
    // Done after either kind of pass, since a full pass has already compared the poses of the
    // nodes listed here.
    for (uint32_t id : _moved.Changed)
        if (id < _live.size())
            if (SceneNode* n = _live[id].Node.Get()) n->Heard();
    _moved.Changed.clear();

    for (const StartedSound& s : sounds) {
        ReplaySound rs;
        rs.Clip = s.Clip;
        rs.ClipName = s.Clip ? s.Clip->Name() : std::string();
        // The source may have been destroyed since it started: look it up by id, not through the node.
        auto slot = _slotById.find(s.NodeId);
        // -1 means the sound belongs to no recorded slot; its position is stored either way.
        rs.Slot = s.NodeId && slot != _slotById.end() ? static_cast<int32_t>(slot->second) : -1;
        rs.Position = s.Position;
        rs.Volume = s.Volume;
        rs.Pitch = s.Pitch;
        rs.Loop = s.Loop;
        frame.Sounds.push_back(std::move(rs));
    }

    // Trimmed before Bytes() is taken, because the capacity counted here is what Evict() later
    // subtracts.
    frame.Poses.shrink_to_fit();
    frame.Looks.shrink_to_fit();
    _frameBytes += frame.Bytes();
    _buffer.Frames.push_back(std::move(frame));
    Evict();
}

// Stores the local pose if it differs from the last one. A slot that did not exist in the previous
// frame is stored even when equal, so a new or returning node always begins with its pose on
// record.
void ReplayRecorder::SamplePose(uint32_t i, SceneNode& n, ReplayFrame& frame) {
    ReplayPose pose{n.LocalPosition(), n.LocalRotation(), n.LocalScale()};
    ReplaySlotState& cur = _current[i];
    if (cur.Look.Exists && std::memcmp(&pose, &cur.Pose, sizeof pose) == 0) return;
    cur.Pose = pose;
    frame.Poses.push_back({i, pose});
    _live[i].LastChange = _samples;
}

// Touches poses only. Slots not yet recorded as existing wait for a full pass, and a slot listed
// twice adds nothing the second time because its pose then matches.
void ReplayRecorder::SampleMoved(Scene& scene, ReplayFrame& frame) {
    for (uint32_t i : _moved.Changed) {
        if (i >= _live.size() || !_current[i].Look.Exists) continue;
        SceneNode* n = _live[i].Node.Get();
        if (n && n->GetScene() == &scene) SamplePose(i, *n, frame);
    }
}

// Finds new nodes, then compares every slot. Discovery has to come first so that a new parent has
// its slot by the time its children look it up.
void ReplayRecorder::SampleAll(Scene& scene, ReplayFrame& frame) {
    auto inScene = [&](const Component* c) { return c->IsAlive() && c->Node() && c->Node()->GetScene() == &scene; };
    // New drawn things are looked for only when a list changed: most frames spawn nothing, and
    // looking up every renderer's node would be most of the recorder's cost.
    auto discover = [&](const auto& items, std::vector<const void*>& last) {
        bool same = items.size() == last.size() &&
                    std::equal(items.begin(), items.end(), last.begin(), [](const auto* a, const void* b) { return a == b; });
        if (same) return;
        last.assign(items.begin(), items.end());
        for (auto* c : items)
            if (inScene(c)) SlotFor(c->Node());
    };
    // Nodes moved to another scene or re-parented under new ones are found again on the next change.
    discover(ComponentList<MeshRenderer>::Items(), _lastLists[0]);
    discover(ComponentList<Camera>::Items(), _lastLists[1]);
    discover(ComponentList<ParticleSystem>::Items(), _lastLists[2]);
    discover(ComponentList<TrailRenderer>::Items(), _lastLists[3]);

    for (uint32_t i = 0; i < _live.size(); ++i) {
        LiveSlot& l = _live[i];
        ReplaySlotState& cur = _current[i];
        SceneNode* n = l.Node.Get();
        if (!n || n->GetScene() != &scene) {
            // The disappearance is stored once; after that Exists is already false and the slot
            // stays silent until its node returns.
            if (cur.Look.Exists) {
                cur.Look = {};
                frame.Looks.push_back({i, cur.Look});
                l.LastChange = _samples;
            }
            continue;
        }
        // Must run before cur.Look is updated below, as SamplePose() reads the old Exists flag to
        // tell that a node has just appeared.
        SamplePose(i, *n, frame);
        // The parent's slot is looked up only when the parent pointer changes, which spares a hash
        // lookup per node in each full pass.
        if (n->Parent() != l.ParentPtr) {
            l.ParentPtr = n->Parent();
            l.ParentSlot = SlotOf(n->Parent());
        }
        ReplayLook look;
        look.Exists = true;
        look.Parent = l.ParentSlot;
        MeshRenderer* r = l.Renderer.Get();
        look.Drawn = r ? r->IsDrawableLive() : n->ActiveInHierarchy();
        // Only the first entry of the property block is recorded, as a name index and a colour.
        if (r && !r->PropertyBlock().empty()) {
            const auto& first = *r->PropertyBlock().begin();
            look.TintName = TintIndex(first.first);
            look.Tint = first.second;
        }
        if (!(look == cur.Look)) {
            cur.Look = look;
            frame.Looks.push_back({i, look});
            l.LastChange = _samples;
        }
        if (r && l.Holder) SampleMesh(i, l, frame);
    }
}

// Compares the holder's own mesh with a shadow copy of its last recorded shape and stores the
// vertices that differ. Pointer and version are checked first, so an unchanged mesh costs no
// vertex work.
void ReplayRecorder::SampleMesh(uint32_t slot, LiveSlot& l, ReplayFrame& frame) {
    MeshHolder* holder = l.Holder.Get();
    const MeshPtr& mesh = holder->CurrentMesh();
    MeshShadow& sh = l.Mesh;
    if (!mesh) return;
    if (sh.Current == mesh.get() && sh.Version == mesh->Version()) return;
    bool firstCopy = sh.Vertices.empty();
    sh.Current = mesh.get();
    sh.Version = mesh->Version();
    // Shared meshes are assets nobody dents; a holder's own copy is what the damage code writes.
    if (!holder->HasPrivateMesh()) return;
    if (firstCopy) {
        // Its own copy started as the shared mesh, which is what the earlier frames showed.
        const MeshPtr& shared = holder->SharedMesh();
        // If the shared mesh has other sizes, the shadow starts from the current shape instead,
        // and this sample then finds no difference.
        const Mesh& from = shared && shared->Vertices.size() == mesh->Vertices.size() &&
                                   shared->Normals.size() == mesh->Normals.size()
                               ? *shared
                               : *mesh;
        sh.Vertices = from.Vertices;
        sh.Normals = from.Normals;
    }
    if (sh.Vertices.size() != mesh->Vertices.size() || sh.Normals.size() != mesh->Normals.size()) {
        // A rebuilt mesh of another size: the view keeps showing the old vertex count's shape.
        sh.Vertices = mesh->Vertices;
        sh.Normals = mesh->Normals;
        return;
    }
    // Old and new values are both kept so a change can be undone as well as applied. Three dented
    // vertices out of 500 give three indices with three old and three new positions; the normal
    // lists match them in length or are empty.
    ReplayMeshChange c;
    c.Slot = slot;
    const bool normals = !mesh->Normals.empty();
    for (uint32_t v = 0; v < mesh->Vertices.size(); ++v) {
        bool moved = !SameBits(sh.Vertices[v], mesh->Vertices[v]);
        bool turned = normals && !SameBits(sh.Normals[v], mesh->Normals[v]);
        if (!moved && !turned) continue;
        c.Indices.push_back(v);
        c.OldVertices.push_back(sh.Vertices[v]);
        c.NewVertices.push_back(mesh->Vertices[v]);
        if (normals) {
            c.OldNormals.push_back(sh.Normals[v]);
            c.NewNormals.push_back(mesh->Normals[v]);
        }
        sh.Vertices[v] = mesh->Vertices[v];
        if (normals) sh.Normals[v] = mesh->Normals[v];
    }
    if (c.Indices.empty()) return;
    _buffer.Slots[slot].HasMesh = true;
    l.LastChange = _samples;
    frame.Meshes.push_back(std::move(c));
}

void ReplayRecorder::Evict() {
    auto& frames = _buffer.Frames;
    size_t bytes = Bytes();
    // At least one frame stays, even over the byte cap. With Seconds at 30 and the newest clock at
    // 31.2, a frame at 1.1 goes and one at 1.3 stays.
    while (frames.size() > 1 && (frames.back().Clock - frames.front().Clock > Seconds || bytes > MaxBytes)) {
        // Without this step a change made in a dropped frame would be lost to StateAt(). Mesh
        // changes need no folding, because Snapshot() works backwards from the newest shape.
        ReplayBuffer::ApplyFrame(frames.front(), _buffer.Base);
        size_t b = frames.front().Bytes();
        _frameBytes -= b;
        bytes -= b;
        frames.pop_front();
    }
    // Twice a second is often enough to reuse slots and count what they hold.
    if (_samples % 30 != 0 && _slotBytes != 0) return;
    _slotBytes = SlotBytes();
    // A slot whose node is gone and that no kept frame mentions can hold a new node.
    const int64_t oldest = _samples - static_cast<int64_t>(frames.size());
    for (uint32_t i = 0; i < _live.size(); ++i) {
        LiveSlot& l = _live[i];
        // The -2 mark keeps a free slot from being pushed to _freeSlots twice; SlotFor()
        // overwrites it on reuse.
        if (l.SeenSample == -2 || l.Node || l.LastChange > oldest) continue;
        // The node is gone and can't give its id, so the entry is searched for by slot number.
        for (auto it = _slotById.begin(); it != _slotById.end(); ++it)
            if (it->second == i) {
                _slotById.erase(it);
                break;
            }
        l.SeenSample = -2;  // free
        _freeSlots.push_back(i);
    }
}

// Uses the last slot count and recounts only when there is none, so between recounts the figure
// can lag behind newly added slots.
size_t ReplayRecorder::Bytes() const { return _frameBytes + (_slotBytes ? _slotBytes : SlotBytes()); }

// An estimate: two pointers per hash entry stand for the map's own overhead.
size_t ReplayRecorder::SlotBytes() const {
    size_t b = _live.capacity() * sizeof(LiveSlot) + _current.capacity() * sizeof(ReplaySlotState) +
               _buffer.Base.capacity() * sizeof(ReplaySlotState) + _buffer.Slots.capacity() * sizeof(ReplaySlot) +
               _slotById.size() * (sizeof(uint64_t) + sizeof(uint32_t) + 2 * sizeof(void*));
    for (const auto& s : _buffer.Slots) b += s.Path.capacity();
    for (const auto& l : _live) b += (l.Mesh.Vertices.capacity() + l.Mesh.Normals.capacity()) * sizeof(Vec3);
    return b;
}

ReplayBuffer ReplayRecorder::Snapshot() const {
    ReplayBuffer out = _buffer;
    // Rewind each dented mesh from its newest state through every kept change.
    for (uint32_t i = 0; i < _live.size(); ++i) {
        if (!out.Slots[i].HasMesh || _live[i].Mesh.Vertices.empty()) continue;
        auto verts = _live[i].Mesh.Vertices;
        auto norms = _live[i].Mesh.Normals;
        // Newest to oldest, so the earliest old value is written last and wins. A vertex that went
        // 1.0 to 0.8 and later 0.8 to 0.5 starts at 0.5, returns to 0.8, then to 1.0.
        for (auto f = out.Frames.rbegin(); f != out.Frames.rend(); ++f)
            for (const auto& m : f->Meshes) {
                if (m.Slot != i) continue;
                for (size_t k = 0; k < m.Indices.size(); ++k) {
                    // The shape may have been replaced by a smaller one since this change was
                    // stored, so its indices can lie past the end.
                    if (m.Indices[k] >= verts.size()) continue;
                    verts[m.Indices[k]] = m.OldVertices[k];
                    if (k < m.OldNormals.size() && m.Indices[k] < norms.size()) norms[m.Indices[k]] = m.OldNormals[k];
                }
            }
        out.BaseMeshes[i] = {std::move(verts), std::move(norms)};
    }
    return out;
}

}  // namespace engine
