/*
 * Measures how high a thrown driver gets, counted from the moment he enters the catching zone. The
 * trigger catches the first ragdoll body that enters, fires its event once and then raises the
 * drag of the hips' bodies each physics step. The manager's listener turns that event into a flag,
 * and from then on each frame reports the height of the hips. SetUp has to run first, since it
 * finds or adds the trigger and connects the listener.
 */
#include "game/modes/HighJumpManager.h"

#include "engine/anim/RagdollAnimator.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "engine/physics/RigidBody.h"
#include "game/driver/RagdollDriver.h"
#include "game/economy/QuestSystem.h"
#include "game/frame/Extensions.h"

namespace game {

void HighJumpManager::HighJumpTrigger::Reset() {
    _isCatched = false;
    _braking = false;
    _hipsBodies.clear();
}

// The driver's many colliders enter one after another, so the first catches him and the rest are
// ignored until Reset. With no driver instance nothing is marked as caught, and a later collider
// can try again.
void HighJumpManager::HighJumpTrigger::OnTriggerEnter(engine::Collider& other) {
    if (_isCatched || !other.Node() || other.Node()->Layer != engine::Layers::NameToLayer("Ragdoll")) return;
    RagdollDriver* driver = RagdollDriver::Instance();
    if (!driver) return;
    if (engine::RagdollAnimator* ragdoll = driver->Ragdoll()) ragdoll->SetPoseReturnForce(0);
    driver->DisableDrag();
    _hipsBodies.clear();
    if (engine::SceneNode* hips = driver->Hips())
        for (auto* rb : hips->GetComponentsInChildren<engine::RigidBody>(true)) _hipsBodies.emplace_back(rb);
    _braking = true;
    OnPlayerCollided.Invoke();
    _isCatched = true;
}

// Angular and linear drag climb separately, each until it reaches DragLimit. With a step of 0.02 s
// each gains 50 × 0.02 = 1 per step, so from 0 the braking builds up over about 2 s.
void HighJumpManager::HighJumpTrigger::OnPhysicsStep() {
    if (!_isCatched || !_braking) return;
    const float step = DragPerSecond * engine::Time::FixedDeltaTime();
    for (auto& body : _hipsBodies) {
        engine::RigidBody* rb = body.Get();
        if (!rb) continue;  // a limb destroyed in flight
        if (rb->AngularDrag() > DragLimit && rb->Drag() > DragLimit) {
            _braking = false;
            return;
        }
        if (rb->AngularDrag() < DragLimit) rb->SetAngularDrag(rb->AngularDrag() + step);
        if (rb->Drag() < DragLimit) rb->SetDrag(rb->Drag() + step);
    }
}

// With the default coefficient 1.2, a height of 12.3 m gives 14.76 and scores 15.
int HighJumpManager::Score(float height) const { return Extensions::ToInt(height * LevelCoefficent); }

void HighJumpManager::SetUp() {
    GamemodeManager::SetUp();
    // Dropping the old connections first keeps a repeated set-up from leaving two listeners on the
    // same event.
    _connections.clear();
    if (HighJumpTriggerCollider && HighJumpTriggerCollider->Node()) {
        engine::SceneNode* node = HighJumpTriggerCollider->Node();
        auto* trigger = node->GetComponent<HighJumpTrigger>();
        if (!trigger) trigger = node->AddComponent<HighJumpTrigger>();
        _highJump.Reset(trigger);
        _connections.emplace_back(trigger->OnPlayerCollided.AddListener([this] { _isPlayerCollided = true; }));
    }
    _connections.emplace_back(OnRestartEvent.AddListener([this] {
        if (auto* qs = QuestSystem::Instance())
            qs->LogEvent(QuestSystem::ActionType::HighJumpScore, Extensions::ToInt(_lastFlatY));
    }));
}

// The result follows the hips down as well as up; only the record keeps the highest value, as
// Report raises it and does not lower it.
void HighJumpManager::FrameStep() {
    GamemodeManager::FrameStep();
    if (!_isPlayerCollided) return;
    RagdollDriver* driver = Driver();
    engine::SceneNode* hips = driver ? driver->Hips() : nullptr;
    if (!hips) return;
    const float base = CountStartPos ? CountStartPos->Position().y : 0.0f;
    _lastFlatY = hips->Position().y - base;
    const int result = Score(_lastFlatY);
    Report(result, engine::Format("{0}", result), _record, "m");
}

void HighJumpManager::Reset() {
    _lastFlatY = 0;
    _isPlayerCollided = false;
    if (_highJump) _highJump->Reset();
}

}  // namespace game
