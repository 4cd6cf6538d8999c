#include "game/modes/TrampolineBounce.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace game {

void TrampolineBounce::OnTriggerEnter(engine::Collider& other) {
    engine::RigidBody* rb = other.AttachedBody();
    if (!rb || rb->IsKinematic()) return;
    engine::Vec3 v = rb->Velocity();
    if (v.y >= BounceSpeed) return;  // another of its shapes already threw it this step
    rb->SetVelocity({v.x * KeepHorizontal, BounceSpeed, v.z * KeepHorizontal});
}

}  // namespace game
