#pragma once
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneScript.h"
#include "game/damage/PartJoint.h"

namespace engine {
class Collider;
class HingeJoint;
class RigidBody;
}  // namespace engine

namespace game {

class DamageableObject;
class VehicleController;
class VehicleDamageController;

/// A body panel that dents loosen: it then hangs on a random hinge from Joints, dents the car with
/// its own contacts, and falls off when the hinge breaks, strains too far, or speed tears it.
class DetachableObject : public engine::SceneScript {
public:
    // --- Designer fields ---
    float Mass = 0.1f;         ///< kg of the loose panel's own body
    float Drag = 0;            ///< 1/s
    float AngularDrag = 0.05f; ///< 1/s
    /// Loosening threshold; 0 = loose from the start; below 0 = never loosened by damage.
    float LooseForce = 1;
    float BreakForce = 25;     ///< N at which the hinge breaks (torque unlimited)
    std::vector<PartJoint> Joints;
    /// Part-local points tested against the dent radius.
    std::vector<engine::Vec3> DamageCheckPoints{engine::Vec3(0)};
    bool UseLoseHealth = true;  ///< loosening forces add up (else one force must reach LooseForce)
    bool DisableCollidersBeetwenLoseAndDetach = false;

    /// Strain distance of the hinge point from its start beyond which the panel tears off, m.
    static constexpr float MaxJointStrain = 0.5f;
    /// Real seconds between two contacts forwarded as dents.
    static constexpr float ContactForwardInterval = 0.1f;

    // --- State ---
    bool IsLoose = false;
    bool IsDetached = false;
    float LooseHealth = 0;
    float DetachTimer = 0;  ///< s
    engine::Vec3 InitialPos{0};
    engine::Quat InitialRot{1, 0, 0, 0};
    engine::Ref<engine::SceneNode> InitialParent;
    engine::Vec3 OnStartJointPos{0};  ///< hinge point in the parent's space when loosened
    engine::Ref<engine::RigidBody> ParentBody;
    engine::HingeJoint* Hinge() const { return _hinge.Get(); }
    const PartJoint* CurrentJoint() const { return _hasJoint ? &_joint : nullptr; }
    engine::RigidBody* Body() const { return _body.Get(); }

    // --- Operations ---
    /// A dent reached one of the check points (called by the damage controller).
    void SetDamageForce(float force);
    void SetAsLoose();
    void Detach();
    void RestoreObject();
    /// Takes its references now if the start call has not run yet.
    void SetUp();

    // --- Lifecycle ---
    void OnStart() override;
    void OnFrame() override;
    void OnContactEnter(const engine::Collision& collision) override;
    void OnJointBroken(float breakForce) override;

private:
    void KillChildren();
    bool IsStrained() const;

    bool _setUp = false;
    std::vector<engine::Ref<DamageableObject>> _childParts;
    std::vector<std::pair<engine::Ref<engine::Collider>, bool>> _colliders;
    engine::Ref<VehicleDamageController> _damageController;
    engine::Ref<VehicleController> _vehicle;
    engine::Ref<engine::HingeJoint> _hinge;
    engine::Ref<engine::SceneNode> _hingeParent;  ///< the node the panel hung under when it came loose
    engine::Ref<engine::RigidBody> _body;
    bool _addedBody = false;
    PartJoint _joint;
    bool _hasJoint = false;
    bool _childrenKilled = false;
    double _ignoreContactsUntil = -1;
};

}  // namespace game
