/*
 * Logs one shredded car for the quests when a shape on the expected layer enters, at most once per
 * cool-down.
 */
#include "game/hazards/CarShredderTrigger.h"

#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneNode.h"
#include "game/economy/QuestSystem.h"

namespace game {

void CarShredderTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.Node() || other.Node()->Layer != engine::Layers::NameToLayer("Zorv")) return;
    const double now = engine::Time::RealtimeSinceStartup();
    if (now <= _lastTimeEnter) return;
    // Holds the end of the cool-down, not the entry: a car at 12 s blocks counting up to and
    // including 17 s.
    _lastTimeEnter = now + Cooldown;
    if (QuestSystem* quests = QuestSystem::Instance()) quests->LogEvent(MissionInfo::ActionType::ShredderCar, 1);
}

}  // namespace game
