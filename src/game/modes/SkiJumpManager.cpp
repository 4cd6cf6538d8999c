/*
 * Scores a ski jump by how far the driver's hips lie past the start of the landing zone. A trigger
 * script on the zone's node counts his limbs, and FrameStep polls its flag. While the flag is set,
 * each frame scores the distance and offers it to the record; once it clears, the record returns
 * to the value saved by SetUp or Reset.
 */
#include "game/modes/SkiJumpManager.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "game/driver/RagdollDriver.h"
#include "game/frame/Extensions.h"
#include "game/modes/RecordUIManager.h"

namespace game {

namespace {
bool IsRagdoll(const engine::Collider& c) {
    return c.Node() && c.Node()->Layer == engine::Layers::NameToLayer("Ragdoll");
}
}  // namespace

void SkiJumpManager::SkiJumpCounterTrigger::Reset() {
    _enteredTrigger = false;
    _inside = 0;
}

void SkiJumpManager::SkiJumpCounterTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsRagdoll(other)) return;
    ++_inside;
    if (!_enteredTrigger) _enteredTrigger = true;
}

void SkiJumpManager::SkiJumpCounterTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsRagdoll(other)) return;
    // SkiJumpCounterTrigger::Reset zeroes the count even with limbs still inside, so their later
    // exits must not take it below 0. From -1, an entry and exit would go to 0 and back to -1, and
    // the flag would never clear.
    if (_inside > 0) --_inside;
    if (_inside == 0 && _enteredTrigger) _enteredTrigger = false;
}

int SkiJumpManager::Metres() const {
    RagdollDriver* driver = RagdollDriver::Instance();
    engine::SceneNode* hips = driver ? driver->Hips() : nullptr;
    if (!hips || !TriggerCollider || !TriggerCollider->Node()) return 0;
    return WholeMetres(hips->Position().z, TriggerCollider->Node()->Position().z);
}

int SkiJumpManager::WholeMetres(float hipsZ, float zoneZ) {
    const float d = hipsZ - zoneZ;
    // Hips at z 110.7 with the zone at 100 give 10; hips at 95 give 0.
    return d > 0 ? static_cast<int>(std::floor(d)) : 0;
}

// With the default factor of 1.2, 10 metres score 12.
int SkiJumpManager::Score(int metres) const { return Extensions::ToInt(static_cast<float>(metres) * LevelCoefficent); }

void SkiJumpManager::SetUp() {
    GamemodeManager::SetUp();
    _recordBeforeTrigger = _record.Get();
    if (TriggerCollider && TriggerCollider->Node()) {
        engine::SceneNode* node = TriggerCollider->Node();
        auto* trigger = node->GetComponent<SkiJumpCounterTrigger>();
        // Added only when missing, so a repeated SetUp does not put a second counter on the node.
        if (!trigger) trigger = node->AddComponent<SkiJumpCounterTrigger>();
        _counterTrigger.Reset(trigger);
    }
}

void SkiJumpManager::FrameStep() {
    GamemodeManager::FrameStep();
    RagdollDriver* driver = Driver();
    const bool hasHips = driver && driver->Hips();
    if (_counterTrigger && _counterTrigger->IsEnteredTrigger()) {
        const int result = Score(Metres());
        _lastResult = result;
        if (hasHips) {
            ShowInfoText(LocalizedTitle(), engine::Format("{0}", result), 1);
            _showing = true;
        }
        const bool newBest = _record.Raise(result);
        RecordUIManager* display = RecordDisplay();
        if (!display) return;
        if (newBest) display->MarkNewBest();
        display->UpdateText(_record.Get(), result, "m");
        // The opacity check keeps the fade from being started again on each frame spent in the
        // zone.
        if (!display->IsCanvasGroupActive()) display->DisplayRecord(3, 2, false);
        return;
    }
    if (!hasHips || !_showing) return;
    // Out of the zone again: this flight did not land in it, so its record does not stand.
    _showing = false;
    // With 40 saved and 55 reached in this flight, sliding out of the zone puts 40 back.
    if (_record.Get() != _recordBeforeTrigger) _record.Set(_recordBeforeTrigger);
    HideInfoText(2);
}

void SkiJumpManager::Reset() {
    // Makes the present record the one to fall back to, so a best reached before this call
    // survives later flights.
    _recordBeforeTrigger = _record.Get();
    _lastResult = 0;
    _showing = false;
    if (_counterTrigger) _counterTrigger->Reset();
}

}  // namespace game
