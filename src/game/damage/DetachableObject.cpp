/*
 * Takes a car panel from fixed, to loose on a hinge, to fully detached, and back again. SetUp
 * records the starting pose, parent and collider states that RestoreObject later returns to.
 * Damage or a direct call makes the panel loose, which gives it a body and usually a hinge to the
 * car. From then on OnFrame watches strain and speed and calls Detach, as does a broken joint.
 * While loose, the panel passes its contacts on to the car.
 */
#include "game/damage/DetachableObject.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/parts/DamageableObject.h"
#include "game/damage/VehicleDamageController.h"
#include "game/vehicle/VehicleController.h"

namespace game {

using engine::Vec3;

void DetachableObject::OnStart() { SetUp(); }

void DetachableObject::SetUp() {
    // Runs once only: a second pass on a loose panel would record the displaced pose and the wrong
    // parent as the initial ones.
    if (_setUp || !Node()) return;
    // Set before the work because SetAsLoose at the end calls SetUp whenever this is still false.
    _setUp = true;
    engine::SceneNode* node = Node();
    _childParts.clear();
    for (auto* d : node->GetComponentsInChildren<DamageableObject>(true)) _childParts.emplace_back(d);
    _colliders.clear();
    for (auto* c : node->GetComponentsInChildren<engine::Collider>(true)) _colliders.emplace_back(engine::Ref<engine::Collider>(c), c->Enabled());
    ParentBody.Reset();
    // The search starts at the parent, so a body on the panel itself is not taken. Each find
    // replaces the one before, and the last in the list stays.
    if (node->Parent())
        for (auto* rb : node->Parent()->GetComponentsInParent<engine::RigidBody>(true)) ParentBody.Reset(rb);
    _damageController.Reset(node->Parent() ? node->Parent()->GetComponentInParent<VehicleDamageController>(true) : nullptr);
    _vehicle.Reset(_damageController ? _damageController->Node()->GetComponent<VehicleController>() : nullptr);
    InitialPos = node->LocalPosition();
    InitialRot = node->LocalRotation();
    InitialParent.Reset(node->Parent());
    LooseHealth = LooseForce;
    if (LooseForce == 0) SetAsLoose();
}

void DetachableObject::SetDamageForce(float force) {
    if (IsLoose || LooseForce <= 0) return;
    // With LooseForce 100, two hits of 60 leave health at 40 and then -20, so the second loosens
    // the panel. Without UseLoseHealth each 60 is below 100 and the panel holds.
    if (UseLoseHealth) {
        LooseHealth -= force;
        if (LooseHealth <= 0) SetAsLoose();
    } else if (force >= LooseForce) {
        SetAsLoose();
    }
}

void DetachableObject::SetAsLoose() {
    if (IsLoose || !Node()) return;
    if (!_setUp) SetUp();
    IsLoose = true;
    engine::SceneNode* node = Node();
    auto* body = node->GetComponent<engine::RigidBody>();
    if (!body) {
        body = node->AddComponent<engine::RigidBody>();
        // Remembers that the body was added here, so a restore does not destroy one the node
        // already had.
        _addedBody = true;
    }
    _body.Reset(body);
    body->SetMass(Mass);
    body->SetDrag(Drag);
    body->SetAngularDrag(AngularDrag);
    if (DisableCollidersBeetwenLoseAndDetach)
        for (auto& [c, enabled] : _colliders)
            if (c) c->SetEnabled(false);

    // With no car body to hang from, the panel leaves the hierarchy at once and gets no hinge.
    if (!ParentBody) {
        node->SetParent(nullptr, true);
        return;
    }
    ParentBody->SetMass(ParentBody->Mass() - Mass);
    // The velocity is taken at the panel's position, so on a turning car the panel starts with the
    // speed of that spot and not that of the body's centre.
    body->SetVelocity(ParentBody->GetPointVelocity(node->Position()));
    body->SetAngularVelocity(ParentBody->AngularVelocity());

    if (Joints.empty()) return;
    _joint = *engine::Random::Global().Pick(Joints);
    _hasJoint = true;
    auto* hinge = node->AddComponent<engine::HingeJoint>();
    hinge->AutoConfigureConnectedAnchor = false;
    hinge->ConnectedBody.Reset(ParentBody.Get());
    hinge->Anchor = _joint.hingeAnchor;
    hinge->Axis = _joint.hingeAxis;
    // The anchor as seen from the car's body; equals InitialPos + hingeAnchor for a panel that sits
    // unrotated directly on the body node, and stays right for nested or rotated panels.
    hinge->ConnectedAnchor = ParentBody->Node()->InverseTransformPoint(node->TransformPoint(_joint.hingeAnchor));
    hinge->EnableCollision = false;
    hinge->UseLimits = _joint.useLimits;
    hinge->Limits = {_joint.minLimit, _joint.maxLimit, _joint.bounciness};
    hinge->UseSpring = _joint.useSpring;
    hinge->Spring = {_joint.springForce, _joint.springDamper, _joint.springTargetPosition};
    hinge->BreakForce = BreakForce;
    hinge->BreakTorque = engine::Infinity;
    _hinge.Reset(hinge);
    // The parent and the anchor in its space must be stored before SetParent clears the parent
    // below; IsStrained measures against them.
    _hingeParent.Reset(node->Parent());
    if (node->Parent()) OnStartJointPos = node->Parent()->InverseTransformPoint(node->TransformPoint(_joint.hingeAnchor));
    // The panel hangs from its own body: left under the car's node it would be carried along by
    // the car's pose every step and fight its hinge. The strain test keeps the parent's space.
    node->SetParent(nullptr, true);
}

void DetachableObject::KillChildren() {
    _childrenKilled = true;
    for (auto& part : _childParts)
        if (part) part->Kill();
}

bool DetachableObject::IsStrained() const {
    auto* hinge = _hinge.Get();
    // A panel without a hinge counts as strained, so OnFrame detaches it; one whose former parent
    // is gone cannot be measured and does not.
    if (!hinge) return true;
    engine::SceneNode* parent = _hingeParent.Get();
    if (!parent) return false;
    Vec3 d = Node()->TransformPoint(hinge->Anchor) - parent->TransformPoint(OnStartJointPos);
    // Compares squares to avoid a root: for a limit of 0.1, a gap of 0.2 gives 0.04 against 0.01
    // and is strained.
    return glm::dot(d, d) > MaxJointStrain * MaxJointStrain;
}

void DetachableObject::OnFrame() {
    if (!IsLoose || IsDetached) return;
    // The flag limits this to the first frame call after the panel comes loose.
    if (!_childrenKilled) KillChildren();
    bool due = IsStrained();
    auto* hinge = _hinge.Get();
    if (hinge && _hasJoint && _joint.UseDetachSpeed && _vehicle) {
        float speed = _vehicle->CurrentSpeed;
        // The zero test avoids a division by zero. At speed 50 with maxDetachSpeed 100, a is 0.5,
        // and a spring going from 10 to 50 gets 30.
        float a = _joint.maxDetachSpeed != 0 ? engine::math::Clamp01(speed / _joint.maxDetachSpeed) : 0.0f;
        int p = _joint.carDirection * _vehicle->VehicleDirection();
        hinge->Spring.Spring = _joint.springForce + a * (_joint.springForceMaxSpeed - _joint.springForce);
        hinge->Spring.TargetPosition = p >= 0 ? _joint.springTargetPositionMaxSpeed : _joint.springTargetPosition;
        hinge->UseSpring = true;
        if (speed > _joint.maxDetachSpeed && p >= 0) {
            DetachTimer += engine::Time::DeltaTime();
            // Strain is tested here too, because the return below skips the check at the end.
            if (DetachTimer >= _joint.DetachTime || due) Detach();
            return;
        }
        // Slower driving or the opposite direction clears the time gathered, so only an unbroken
        // stretch detaches the panel.
        DetachTimer = 0;
    }
    if (due) Detach();
}

void DetachableObject::Detach() {
    if (!Node()) return;
    SetEnabled(false);
    IsDetached = true;
    if (auto* hinge = _hinge.Get()) {
        engine::SceneNode::Destroy(hinge);
        _hinge.Reset();
        // A panel torn from a live hinge keeps half its speed: 10 m/s becomes 5.
        if (_body) _body->SetVelocity(_body->Velocity() * 0.5f);
    }
    // Turns on all recorded colliders, including those that were off at set-up; RestoreObject puts
    // the recorded states back.
    for (auto& [c, enabled] : _colliders)
        if (c) c->SetEnabled(true);
    Node()->SetParent(nullptr, true);
}

void DetachableObject::OnJointBroken(float) {
    if (IsLoose && !IsDetached) Detach();
}

void DetachableObject::OnContactEnter(const engine::Collision& collision) {
    double now = engine::Time::RealtimeSinceStartup();
    if (_ignoreContactsUntil >= 0 && now < _ignoreContactsUntil) return;
    if (IsDetached || !IsLoose) return;
    // Weak contacts return before the waiting time is set, so a light scrape cannot hide a hard
    // hit that follows it.
    if (glm::length(collision.Impulse) <= 0.1f) return;
    _ignoreContactsUntil = now + ContactForwardInterval;
    if (_damageController) _damageController->HandleCollision(collision, false);
    if (_vehicle) _vehicle->OnContactEnter(collision);
}

// Undoes loosening and detaching in one pass. The flags must be cleared before the final
// SetAsLoose, which returns at once while IsLoose is set.
void DetachableObject::RestoreObject() {
    if (!Node()) return;
    if (!_setUp) SetUp();
    if (auto* hinge = _hinge.Get()) engine::SceneNode::Destroy(hinge);
    _hinge.Reset();
    _hingeParent.Reset();
    _hasJoint = false;
    // Destroy the body this panel added (the stated rule keyed it to LooseForce > 0, which left a
    // free body glued back onto the car for panels loosened by hand with LooseForce < 0).
    if (_addedBody && _body) engine::SceneNode::Destroy(_body.Get());
    _body.Reset();
    _addedBody = false;
    SetEnabled(true);
    IsLoose = false;
    _childrenKilled = false;
    DetachTimer = 0;
    Node()->SetParent(InitialParent.Get(), false);
    IsDetached = false;
    for (auto& [c, enabled] : _colliders)
        if (c) c->SetEnabled(enabled);
    // The stored pose is relative to the initial parent, so it is applied after the panel is back
    // under that parent.
    Node()->SetLocalPosition(InitialPos);
    Node()->SetLocalRotation(InitialRot);
    LooseHealth = LooseForce;
    // A panel with LooseForce 0 is never fixed, so it comes loose again straight after the
    // restore.
    if (LooseForce == 0) SetAsLoose();
}

}  // namespace game
