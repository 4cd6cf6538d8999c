/*
 * Extends the basketball challenge with goalkeepers and football quests. SetUp poses each keeper
 * and puts a contact script on his body; when something hits it, the script plays the fall and
 * passes the contact to the ring trigger beside it. OnScored lets the base class handle the score
 * first, then logs a quest event.
 */
#include "game/modes/FootballManager.h"

#include "content/driver/KeeperCharacter.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "game/economy/QuestSystem.h"

namespace game {

const char* KeeperFlag(KeeperSide side) {
    switch (side) {
        case KeeperSide::Left: return "IsLeft";
        case KeeperSide::Right: return "IsRight";
        case KeeperSide::RightHalf: return "IsRightHalf";
        case KeeperSide::LeftHalf: return "IsLeftHalf";
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return "IsLeft";
}

void SetKeeperSide(engine::Animator& animator, KeeperSide side) {
    for (KeeperSide s : {KeeperSide::Left, KeeperSide::LeftHalf, KeeperSide::RightHalf, KeeperSide::Right})
        animator.SetBool(KeeperFlag(s), s == side);
}

void FootballManager::Keeper::OnStart() {
    _trigger.Reset(Node()->GetComponent<BasketRingTrigger>());
}

void FootballManager::Keeper::OnContactEnter(const engine::Collision& c) {
    if (Animator) Animator->SetBool("Fall", true);
    engine::SceneNode* other = c.Other && c.Other->Node() ? c.Other->Node() : c.OtherNode;
    // A body without a BasketRingTrigger on the same node still falls but scores nothing.
    if (_trigger) _trigger->EnterFromContact(other);
}

void FootballManager::SetUp() {
    // Written again because data may have replaced the constructor's value.
    RecordSaveKey = "FootballRecord";
    BasketballManager::SetUp();
    for (auto& info : Keepers) {
        engine::Animator* animator = info.KeeperAnimator.Get();
        if (!animator) continue;
        content::KeeperCharacter::EnsureController(*animator);
        SetKeeperSide(*animator, info.Side);
        // The script sits on the keeper's body, where his contacts arrive.
        auto* body = animator->Node()->GetComponentInChildren<engine::Collider>();
        engine::SceneNode* host = body ? body->Node() : animator->Node();
        auto* keeper = host->GetComponent<Keeper>();
        // Added only when absent, so a second SetUp does not double the script.
        if (!keeper) keeper = host->AddComponent<Keeper>();
        keeper->Animator.Reset(animator);
    }
}

void FootballManager::OnScored(BasketRingTrigger* trigger, int score, bool) {
    BasketballManager::OnScored(trigger, score, false);
    QuestSystem* qs = QuestSystem::Instance();
    if (!qs || !trigger) return;
    // The quest is chosen by node name, so renaming these nodes in the scene stops the events
    // while the base scoring still runs.
    if (trigger->Node()->Name == "Gate Trigger") qs->LogEvent(QuestSystem::ActionType::ThrowDriverToSoccerGoal, 1);
    else if (trigger->Node()->Name == "Keeper") qs->LogEvent(QuestSystem::ActionType::HitGoalkeeper, 1);
}

}  // namespace game
