/*
 * Fans out a node's contact and trigger callbacks to registered listeners. Contacts go straight
 * through, while each trigger callback first asks PassesTrigger, which lets everything by unless
 * CheckForPlayerTrigger is set.
 */
#include "game/driver/PhysicsEvents.h"

#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneNode.h"
#include "game/ai/BaseAIControl.h"
#include "game/vehicle/CarController.h"

namespace game {

engine::Connection PhysicsEvents::AddCollisionEnter(std::function<void(const engine::Collision&)> fn) {
    return OnCollisionEnterEvent.AddListener(std::move(fn));
}
engine::Connection PhysicsEvents::AddCollisionStay(std::function<void(const engine::Collision&)> fn) {
    return OnCollisionStayEvent.AddListener(std::move(fn));
}
engine::Connection PhysicsEvents::AddCollisionExit(std::function<void(const engine::Collision&)> fn) {
    return OnCollisionExitEvent.AddListener(std::move(fn));
}

bool PhysicsEvents::PassesTrigger(const engine::Collider& other) const {
    if (!CheckForPlayerTrigger) return true;
    engine::SceneNode* node = other.Node();
    if (!node) return false;
    // A car found above the shape settles the answer at once, so the layer test is reached only by
    // shapes outside cars.
    if (auto* car = node->GetComponentInParent<CarController>()) {
        // A car with no control object passes as well, because dynamic_cast of a null pointer
        // gives null.
        return dynamic_cast<BaseAIControl*>(car->CarControl()) == nullptr;
    }
    return node->Layer == engine::Layers::NameToLayer("Ragdoll");
}

void PhysicsEvents::OnTriggerEnter(engine::Collider& other) {
    if (PassesTrigger(other)) OnTriggerEnterEvent.Invoke(other);
}
void PhysicsEvents::OnTriggerStay(engine::Collider& other) {
    if (PassesTrigger(other)) OnTriggerStayEvent.Invoke(other);
}
void PhysicsEvents::OnTriggerExit(engine::Collider& other) {
    if (PassesTrigger(other)) OnTriggerExitEvent.Invoke(other);
}

}  // namespace game
