#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {
class SceneNode;
class RagdollAnimator;
}  // namespace engine

namespace content {

/// One look of the driver character.
struct DriverSkin {
    std::string Name;
    bool Female = false;
    engine::Color Skin{0.93f, 0.76f, 0.62f};
    engine::Color Shirt{0.2f, 0.35f, 0.8f};
    engine::Color Trousers{0.15f, 0.15f, 0.18f};
    engine::Color Hair{0.2f, 0.12f, 0.06f};
    engine::Color Shoes{0.12f, 0.12f, 0.14f};
    engine::Color Gloves{0.93f, 0.76f, 0.62f};  ///< bare hands when the same as Skin
    bool Helmet = false;  ///< a full helmet over the hair
    engine::Color HelmetColor{0.9f, 0.9f, 0.9f};
};

/// The built-in skins, "DriverMan" first: street clothes, racing suits, overalls.
const std::vector<DriverSkin>& DriverSkins();
/// A skin by name, or the first skin.
const DriverSkin& FindDriverSkin(const std::string& name);

/// Builds the seated driver: a node named after the skin with an Animator ("IsDriving",
/// "Kicked"), a RigBuilder and an IK rig "Rig" with the chains "Left Hand", "Right Hand",
/// "Left Leg" and "Right Leg" (each with "Target" and "Hint" children), rounded limbs, hands,
/// shoes and a head with a face and hair on the bones, and a RagdollAnimator whose physical
/// skeleton starts inactive and whose script starts disabled.
/// The root stands at the seat: +Z forward, hips at the root.
class DriverCharacter {
public:
    static engine::SceneNode* Build(const DriverSkin& skin, engine::SceneNode* parent = nullptr);
    /// Registers the driver meshes with the procedural mesh registry ("meshes/Driver/...") and
    /// each skin's row picture ("textures/icons/skins/<Name>").
    static void RegisterMeshes();
    /// A small front view of the skin's outfit.
    static engine::TexturePtr Icon(const DriverSkin& skin);
};

}  // namespace content
