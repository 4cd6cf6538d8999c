/*
 * Scores the driver's ragdoll going through rings. SetUp gives each ring's node a watcher with
 * that ring's score; the watcher lets the first ragdoll contact through and calls OnScored, which
 * logs the quest step and reports the points against the record.
 */
#include "game/modes/BasketballManager.h"

#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "game/economy/QuestSystem.h"
#include "game/frame/Layer.h"

namespace game {

void BasketballManager::BasketRingTrigger::Init(ScoredAction onScore, int score) {
    _onScored = std::move(onScore);
    _ringScore = score;
}

void BasketballManager::BasketRingTrigger::Enter(engine::SceneNode* other, bool isSecond) {
    // Several parts of the ragdoll can touch one ring; the first uses it up and the rest stop
    // here.
    if (_isCollided || !Enabled() || !other || other->Layer != Layers::PlayerRagdoll) return;
    // Marked first: a score handler may pass more contacts on.
    _isCollided = true;
    if (_onScored) _onScored(this, _ringScore, isSecond);
}

void BasketballManager::BasketRingTrigger::OnTriggerEnter(engine::Collider& other) { Enter(other.Node(), false); }

void BasketballManager::BasketRingTrigger::EnterFromContact(engine::SceneNode* other) { Enter(other, true); }

void BasketballManager::SetUp() {
    GamemodeManager::SetUp();
    // RecordSaveKey can be changed after construction, so the record takes its key only now.
    _record.SetKey(RecordSaveKey);
    // Rings on the same node share one watcher, and the last Init wins. Going backwards lets the
    // earliest entry win: with scores 2 and 5 on one node, it scores 2.
    for (auto it = Rings.rbegin(); it != Rings.rend(); ++it) {
        if (!it->TriggerCollider || !it->TriggerCollider->Node()) continue;
        engine::SceneNode* node = it->TriggerCollider->Node();
        auto* trigger = node->GetComponent<BasketRingTrigger>();
        if (!trigger) trigger = node->AddComponent<BasketRingTrigger>();
        trigger->Init([this](BasketRingTrigger* t, int score, bool second) { OnScored(t, score, second); },
                      it->ScoreCount);
        it->Trigger.Reset(trigger);
    }
}

void BasketballManager::OnScored(BasketRingTrigger*, int score, bool) {
    // Counts one basket whatever the ring is worth; _lastScore likewise keeps the latest ring's
    // score, not a sum.
    if (auto* qs = QuestSystem::Instance()) qs->LogEvent(QuestSystem::ActionType::ThrowDriverBasket, 1);
    _lastScore = score;
    Report(score, engine::Format("+{0}", score), _record, "");
}

}  // namespace game
