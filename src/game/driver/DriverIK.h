#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Animator;
}

namespace game {

/// The seated pose: keeps the skin's IK goals on the car's wheel and pedal anchors.
class DriverIK : public engine::SceneScript {
public:
    // --- Car anchors (designer fields) ---
    engine::Ref<engine::SceneNode> LeftHandHintOnWheel, RightHandHintOnWheel;
    engine::Ref<engine::SceneNode> LeftHandTargetOnWheel, RightHandTargetOnWheel;
    engine::Ref<engine::SceneNode> LeftLegHintVehicle, LeftLegTargetVehicle;
    /// Rotation offsets of rigs with "mixamorig" bone names, degrees (Euler).
    engine::Vec3 MixamoLeftHandTargetOffset{0}, MixamoRightHandTargetOffset{0}, MixamoLeftLegTargetOffset{0};

    // --- Taken from the skin by GetRig ---
    engine::Ref<engine::SceneNode> LeftHandHint, LeftHandTarget, RightHandHint, RightHandTarget;
    engine::Ref<engine::SceneNode> LeftLegHint, LeftLegTarget;

    bool IsMixamoRig() const { return _isMixamoRig; }
    bool GotRig() const { return _gotRig; }

    /// Takes the animator and the IK goals of a seated skin.
    void GetRig(engine::SceneNode* skin);

    void OnEnabled() override;
    void OnFrame() override;

private:
    static void Follow(engine::SceneNode* goal, engine::SceneNode* anchor, const engine::Vec3* offset);
    engine::Ref<engine::Animator> _animator;
    bool _isMixamoRig = false;
    bool _gotRig = false;
};

}  // namespace game
