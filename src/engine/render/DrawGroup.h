#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class Material;

/// Marks a node whose moving parts (a car's panels, wheels, lamps and seated driver) are drawn in
/// one draw per material and pass instead of one per part: their meshes are merged into one
/// buffer with each vertex naming its part, and each frame only the parts' matrices are sent.
/// Parts whose materials differ only in colour, emission, metallic and glossiness share a draw
/// (those go with the matrices, per part): a car's paint, trim and lamps are one draw. A
/// part that is hidden, detached out of the tree, repainted, given a colour override, or whose
/// mesh changes, changes the merged buffer on the next frame. Parts with a colour override are
/// drawn on their own as before; a group's panes of one glass are one draw, sorted with the other
/// transparent draws by the group's middle.
class DrawGroup : public Component {
public:
    DrawGroup();
    ~DrawGroup() override;
    bool WantsFrameCalls() const override { return false; }

    /// Most parts one merged draw takes (its matrices must fit one uniform block); more are split.
    static constexpr size_t MaxParts = 64;

    /// Render module side: one merged draw of the parts sharing a material and flags.
    struct Member {
        const Mesh* Raw = nullptr;   ///< the part's mesh (or its far-detail copy)
        std::weak_ptr<Mesh> Source;  ///< tells a live mesh from a new one at a dead one's address
        uint32_t Version = 0;
        uint32_t SubMesh = 0;
    };
    struct Batch {
        const Material* Mat = nullptr;  ///< the first part's: textures and flags shared by all
        int Layer = 0;
        bool CastShadows = true;
        bool ReceiveShadows = true;
        int Chunk = 0;  ///< which MaxParts-sized share of the parts with this key
        std::vector<Member> Members;  ///< what Geometry was built from, in palette order
        MeshPtr Geometry;              ///< parts' vertices in their own space, Parts naming the slot
        std::vector<uint32_t> PartStart;  ///< where each member's indices begin, and the end
        std::vector<Mat4> Palette;     ///< this frame's world matrix of each member
        std::vector<Bounds> PartBounds;  ///< this frame's world box of each member (shadow culling)
        std::vector<const Material*> PartMats;  ///< this frame's material of each member
        Bounds WorldBounds;
        uint32_t Mask = 0;  ///< cameras seeing any member
        int LastUsed = 0;
    };
    std::list<Batch> Batches;  ///< a list: the frame's draw items point into it while batches come and go
    /// Frames merged geometry was rebuilt (tests: a still group rebuilds nothing).
    int Rebuilds = 0;
};

/// Fills `into` with one sub-mesh merged from the given parts' sub-meshes; vertex Parts are the
/// members' positions in the list. Triangles with indices out of range are dropped.
/// partStart gets where each part's indices begin in the sub-mesh, and the end.
void MergeDrawGroupParts(const std::vector<std::pair<const Mesh*, uint32_t>>& parts, Mesh& into,
                         std::vector<uint32_t>& partStart);

}  // namespace engine
