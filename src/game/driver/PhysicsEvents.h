#pragma once
#include <functional>
#include <memory>

#include "engine/core/Events.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Collider;
}

namespace game {

/// Relays the contacts and triggers of its node to events other scripts listen to.
class PhysicsEvents : public engine::SceneScript {
public:
    /// Trigger events pass only for the player: a car without an AI driver, or anything on the
    /// "Ragdoll" layer.
    bool CheckForPlayerTrigger = false;

    engine::GameEvent<const engine::Collision&> OnCollisionEnterEvent;
    engine::GameEvent<const engine::Collision&> OnCollisionStayEvent;
    engine::GameEvent<const engine::Collision&> OnCollisionExitEvent;
    engine::GameEvent<engine::Collider&> OnTriggerEnterEvent;
    engine::GameEvent<engine::Collider&> OnTriggerStayEvent;
    engine::GameEvent<engine::Collider&> OnTriggerExitEvent;

    engine::Connection AddCollisionEnter(std::function<void(const engine::Collision&)> fn);
    engine::Connection AddCollisionStay(std::function<void(const engine::Collision&)> fn);
    engine::Connection AddCollisionExit(std::function<void(const engine::Collision&)> fn);

    /// True when a trigger event from this shape may pass.
    bool PassesTrigger(const engine::Collider& other) const;

    void OnContactEnter(const engine::Collision& c) override { OnCollisionEnterEvent.Invoke(c); }
    void OnContactStay(const engine::Collision& c) override { OnCollisionStayEvent.Invoke(c); }
    void OnContactExit(const engine::Collision& c) override { OnCollisionExitEvent.Invoke(c); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
