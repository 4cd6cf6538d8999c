#pragma once
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Singleton.h"

namespace game {

/// Counts the markers (rings, trampolines) the player's car passes in one run and keeps the best
/// count under a store key; every respawn starts a new run. Self is the manager, Marker its trigger.
template <class Self, class Marker>
class MarkerRecord : public Singleton<Self> {
public:
    /// A marker passed: counts it and raises the stored record when beaten.
    void CountMarker(Marker* marker);
    /// A new run: every passed marker that still exists counts again.
    void NewRun();

    int CurrentRecord() const { return _currentRecord; }
    /// The stored best (read once).
    int Record();

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }

private:
    int _currentRecord = 0;
    int _cachedRecord = -1;
    std::vector<engine::Ref<Marker>> _triggeredTriggers;
    engine::ScopedConnection _restart;
};

/// A marker's trigger: counts once per run for a body whose hierarchy root is tagged "Player".
template <class Manager, class Self>
class MarkerTrigger : public engine::SceneScript {
public:
    void OnTriggerEnter(engine::Collider& other) override {
        if (!Enabled()) return;  // passed already in this run
        engine::SceneNode* node = other.Node();
        if (!node || node->Root()->Tag != "Player") return;
        Manager* manager = Manager::Instance();
        if (!manager) return;
        manager->CountMarker(static_cast<Self*>(this));
        SetEnabled(false);
    }
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
