/*
 * Writes EnablePhysics into the world's AutoSimulation at creation, and again on frames where they
 * differ.
 */
#include "game/driver/PhysicsSwitch.h"

#include "engine/physics/PhysicsWorld.h"

namespace game {

void PhysicsSwitch::Apply() {
    auto* world = engine::PhysicsWorld::Instance();
    if (world && world->AutoSimulation != EnablePhysics) world->AutoSimulation = EnablePhysics;
}

}  // namespace game
