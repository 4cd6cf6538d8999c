/*
 * On start, overrides the centre of mass of the rigid body on the same node; without a body it
 * logs an error and removes itself.
 */
#include "game/vehicle/SetCOMRB.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"

namespace game {

void SetCOMRB::OnStart() {
    auto* body = Node()->GetComponent<engine::RigidBody>();
    if (!body) {
        engine::Log::Error(engine::Format("[{0}.SetCOMRB] Without Rigidbody", Node()->Name));
        engine::SceneNode::Destroy(this);
        return;
    }
    body->SetCenterOfMass(ComPos);
}

}  // namespace game
