#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;

/// A node's local transform, as stored; compared and restored bit for bit.
struct ReplayPose {
    Vec3 Position{0};
    Quat Rotation{1, 0, 0, 0};
    Vec3 Scale{1};
    bool operator==(const ReplayPose&) const = default;
};

/// What a node looks like besides its pose.
struct ReplayLook {
    bool Exists = false;  ///< the node was in the scene
    bool Drawn = false;   ///< its renderer drew (node active, renderer on, glass not broken)
    int32_t Parent = -1;  ///< the parent's slot; -1 for a root or an untracked parent
    /// The renderer's colour override (a lamp's emission): its property in ReplayBuffer::TintNames, -1 for none.
    int32_t TintName = -1;
    Color Tint{0, 0, 0, 0};
    bool operator==(const ReplayLook& o) const {
        return Exists == o.Exists && Drawn == o.Drawn && Parent == o.Parent && TintName == o.TintName &&
               Tint.r == o.Tint.r && Tint.g == o.Tint.g && Tint.b == o.Tint.b && Tint.a == o.Tint.a;
    }
};

struct ReplaySlotState {
    ReplayPose Pose;
    ReplayLook Look;
};

struct ReplayPoseChange {
    uint32_t Slot;
    ReplayPose Pose;
};
struct ReplayLookChange {
    uint32_t Slot;
    ReplayLook Look;
};
/// Vertices a dent moved, with their values before and after so the view can scrub both ways.
struct ReplayMeshChange {
    uint32_t Slot;
    std::vector<uint32_t> Indices;
    std::vector<Vec3> OldVertices, NewVertices, OldNormals, NewNormals;
};
struct ReplaySound {
    std::shared_ptr<AudioClip> Clip;  ///< null when a saved replay names a clip this run lacks
    std::string ClipName;
    int32_t Slot = -1;  ///< the tracked node it came from, if any
    Vec3 Position{0};
    float Volume = 1, Pitch = 1;
    bool Loop = false;
};

struct ReplayFrame {
    double Clock = 0;     ///< s of recorded real time (pauses are not in it)
    double GameTime = 0;  ///< the game's clock when it was shown
    float TimeScale = 1;
    std::vector<ReplayPoseChange> Poses;
    std::vector<ReplayLookChange> Looks;
    std::vector<ReplayMeshChange> Meshes;
    std::vector<ReplaySound> Sounds;
    size_t Bytes() const;
};

/// A recorded node: its path when first seen ("/Car@3/Body@0", names with sibling indices) finds
/// it again in a scene loaded from a saved replay, where a switched-off copy may share its name.
struct ReplaySlot {
    std::string Path;
    bool HasMesh = false;  ///< some frame changed its vertices
};

/// A stretch of play: the state before the first frame (Base) and each frame's changes to it.
struct ReplayBuffer {
    std::string SceneName;
    std::vector<ReplaySlot> Slots;
    std::vector<ReplaySlotState> Base;  ///< one per slot
    std::vector<std::string> TintNames;
    std::deque<ReplayFrame> Frames;
    /// Vertices and normals of each slot with HasMesh before the first frame (saved replays).
    std::map<uint32_t, std::pair<std::vector<Vec3>, std::vector<Vec3>>> BaseMeshes;

    double Duration() const { return Frames.empty() ? 0 : Frames.back().Clock - Frames.front().Clock; }
    /// Index of the last frame shown at `seconds` into the buffer (clamped).
    size_t FrameAt(double seconds) const;
    double FrameTime(size_t frame) const {
        return Frames.empty() ? 0 : Frames[std::min(frame, Frames.size() - 1)].Clock - Frames.front().Clock;
    }
    /// The state of every slot after `frame`'s changes.
    std::vector<ReplaySlotState> StateAt(size_t frame) const;
    /// Applies one frame's pose and look changes to a state.
    static void ApplyFrame(const ReplayFrame& f, std::vector<ReplaySlotState>& state);
};

}  // namespace engine
