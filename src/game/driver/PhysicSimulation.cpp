/*
 * Cuts frame time into fixed steps while the world does not step itself; 0.05 s at a 0.02 s step
 * runs two, keeping about 0.01.
 */
#include "game/driver/PhysicSimulation.h"

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void PhysicSimulation::OnFrame() {
    auto* world = engine::PhysicsWorld::Instance();
    if (!world || world->AutoSimulation) return;
    _timer += engine::Time::DeltaTime();
    const float step = engine::Time::FixedDeltaTime();
    while (step > 0 && _timer >= step) {
        _timer -= step;
        world->Simulate(step);
    }
}

}  // namespace game
