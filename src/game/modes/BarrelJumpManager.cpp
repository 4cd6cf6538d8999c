/*
 * Scores the barrels that the thrown driver knocks to the ground. SetUp puts a trigger on each
 * barrel; its events lead to CountHit for the ground and to SwitchToBarrelCamera for the driver.
 * CountHit adds points and pushes the end time back, FrameStep restarts the attempt once that time
 * has passed, and Reset puts the barrels back and arms the triggers again.
 */
#include "game/modes/BarrelJumpManager.h"

#include "engine/anim/OrbitCamera.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraController.h"
#include "game/driver/RagdollDriver.h"
#include "game/economy/QuestSystem.h"
#include "game/modes/RecordUIManager.h"

namespace game {

namespace {
// Prefers the node of the other collider and falls back to OtherNode; -1 means that neither is
// there.
int LayerOf(const engine::Collision& c) {
    if (c.Other && c.Other->Node()) return c.Other->Node()->Layer;
    return c.OtherNode ? c.OtherNode->Layer : -1;
}
}  // namespace

void BarrelJumpManager::BarrelTrigger::OnContactEnter(const engine::Collision& c) {
    // A counted barrel has disabled itself, so this turns away later contacts with ground and
    // driver alike until Reset.
    if (!Enabled()) return;
    const int layer = LayerOf(c);
    if (layer == engine::Layers::NameToLayer("Default")) {
        // Each barrel counts once per attempt.
        SetEnabled(false);
        OnBarrelCollided.Invoke();
    } else if (layer == engine::Layers::NameToLayer("Ragdoll")) {
        OnPlayerCollided.Invoke();
    }
}

void BarrelJumpManager::OnCreated() {
    GamemodeManager::OnCreated();
    s_instance.Reset(this);
}

void BarrelJumpManager::OnDestroyed() {
    // If another manager has registered itself in the meantime, destroying this one must not clear
    // that entry.
    if (s_instance.Get() == this) s_instance.Reset(nullptr);
    GamemodeManager::OnDestroyed();
}

void BarrelJumpManager::SetUp() {
    GamemodeManager::SetUp();
    _barrelTriggers.clear();
    _barrelsDefaultPositions.clear();
    _connections.clear();
    for (auto& barrel : Barrels) {
        if (!barrel || !barrel->Node()) continue;
        engine::SceneNode* node = barrel->Node();
        auto* trigger = node->AddComponent<BarrelTrigger>();
        _connections.emplace_back(trigger->OnPlayerCollided.AddListener([this] { SwitchToBarrelCamera(); }));
        _connections.emplace_back(trigger->OnBarrelCollided.AddListener([this] { CountHit(); }));
        _barrelTriggers.emplace_back(trigger);
        // Only the position is remembered; Reset gives every barrel the same fixed rotation,
        // whatever it had in the scene.
        _barrelsDefaultPositions.push_back({engine::Ref<engine::SceneNode>(node), node->Position()});
    }
    // The quest gets the attempt's total in one report, so this event has to fire before Reset
    // zeroes the count.
    _connections.emplace_back(OnRestartEvent.AddListener([this] {
        if (auto* qs = QuestSystem::Instance()) qs->LogEvent(QuestSystem::ActionType::HitBarrelsWithDriver, _barrelsCollided);
    }));
}

// Can run more than once per attempt, from a driver contact and from the first counted barrel; it
// only sets states, so repeating it does no harm.
void BarrelJumpManager::SwitchToBarrelCamera() {
    if (CameraController* cc = CameraController::Instance())
        if (cc->MainCamera) cc->MainCamera->SetEnabled(false);
    if (RagdollDriver* driver = Driver())
        if (engine::OrbitCamera* orbit = driver->OrbitCam()) {
            orbit->Node()->SetActive(false);
            orbit->SetEnabled(true);
        }
    if (Cam) Cam->SetActive(true);
}

void BarrelJumpManager::CountHit() {
    ++_barrelsCollided;
    // With the default of 10 points, the third barrel brings the total to 30.
    const int points = _barrelsCollided * LevelForBarrel;
    if (_record.Raise(points))
        if (RecordUIManager* display = RecordDisplay()) display->MarkNewBest();
    if (!_wasTextShowed) {
        _wasTextShowed = true;
        SwitchToBarrelCamera();
        // The attempt now ends by the barrels' own clock, not by the rest watch.
        SetRestartAfterAWhile(false);
    }
    ShowInfoText(LocalizedTitle(), engine::Format("{0}", points), 1);
    // Every hit moves the end: barrels falling at 20 s and 22.5 s end the attempt after 26.5 s,
    // not 24 s.
    _lastTimeCollided = engine::Time::RealtimeSinceStartup() + EndDelay;
}

bool BarrelJumpManager::IsActive() const {
    // Zero means that no end is pending, which is how FrameStep and Reset switch this off.
    return _barrelsCollided > 0 && _lastTimeCollided != 0 && engine::Time::RealtimeSinceStartup() > _lastTimeCollided;
}

void BarrelJumpManager::FrameStep() {
    // Read once before the base step, so both halves of the frame act on the same answer even if
    // that step changes the state.
    const bool ending = IsActive();
    if (ending) ClearCountdown();
    GamemodeManager::FrameStep();
    if (ending) {
        // Cleared before Restart, so the next frame does not restart again while the respawn is
        // still to come.
        _lastTimeCollided = 0;
        Restart();
    }
    // Tested after the restart, since a Reset by then leaves nothing to show.
    if (_barrelsCollided > 0) {
        RecordUIManager* display = RecordDisplay();
        if (!display) return;
        display->UpdateText(_record.Get(), _barrelsCollided * LevelForBarrel, "");
        if (!display->IsCanvasGroupActive()) display->DisplayRecord(3, 2, false);
    }
}

void BarrelJumpManager::Reset() {
    _wasTextShowed = false;
    _barrelsCollided = 0;
    _lastTimeCollided = 0;
    for (auto& barrel : _barrelsDefaultPositions) {
        if (!barrel.Node) continue;
        auto* rb = barrel.Node->GetComponent<engine::RigidBody>();
        // The body is kinematic while it is moved, and its velocities are zeroed once it is
        // dynamic again, so the barrel does not carry on with the last attempt's motion.
        if (rb) rb->SetIsKinematic(true);
        barrel.Node->SetPositionAndRotation(barrel.Position, engine::Quat(1, 0, 0, 0));
        if (rb) {
            rb->SetIsKinematic(false);
            rb->SetVelocity(engine::Vec3(0));
            rb->SetAngularVelocity(engine::Vec3(0));
        }
    }
    // Armed only after all barrels have been put back, so one still lying on the ground is not
    // counted for the new attempt.
    for (auto& trigger : _barrelTriggers)
        if (trigger) trigger->SetEnabled(true);
    // The barrel camera would otherwise keep the view after the respawn brought the driving camera back.
    if (Cam) Cam->SetActive(false);
    // A throw that misses every barrel must still end by itself.
    if (GamemodeManager::Instance() == this) SetRestartAfterAWhile(true);
}

}  // namespace game
