/*
 * Passes a share of the car's velocity on to the thrown driver. The kick listener records the
 * velocity and sets _pending; OnPhysicsStep then waits for the ragdoll to fall freely and adds the
 * share once.
 */
#include "game/driver/KickMomentum.h"

#include "engine/anim/RagdollAnimator.h"
#include "engine/physics/RigidBody.h"
#include "game/driver/RagdollDriver.h"
#include "game/vehicle/CarController.h"

namespace game {

void KickMomentum::OnStart() {
    RagdollDriver* driver = RagdollDriver::Instance();
    if (!driver) return;
    _kicked = driver->OnDriverKicked().AddListener([this] {
        RagdollDriver* d = RagdollDriver::Instance();
        CarController* car = d ? d->Car() : nullptr;
        // Stored at the kick because the handover comes in a later physics step, when the car may
        // be moving differently.
        _carVelocity = car && car->RB() ? car->RB()->Velocity() : engine::Vec3(0);
        _given = engine::Vec3(0);
        _pending = true;
    });
}

void KickMomentum::OnPhysicsStep() {
    if (!_pending) return;
    RagdollDriver* driver = RagdollDriver::Instance();
    engine::RagdollAnimator* ragdoll = driver ? driver->Ragdoll() : nullptr;
    if (!driver || !driver->IsKicked() || !ragdoll) {
        _pending = false;
        return;
    }
    // Handed over with the launch, once the limbs are dynamic; a kinematic body would drop it.
    if (!driver->Hips() || !ragdoll->IsFreeFalling()) return;
    _given = _carVelocity * Share;
    // Added to the limb's existing velocity, so the launch itself is kept: with Share 0.5, a car
    // at 20 m/s adds 10 m/s.
    for (engine::RigidBody* limb : ragdoll->Limbs()) limb->SetVelocity(limb->Velocity() + _given);
    _pending = false;
}

}  // namespace game
