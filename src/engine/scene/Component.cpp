/*
 * Turns changes of a component's enabled flag into callbacks, and ties script routines to the
 * component that started them. A callback goes out only when the component is created and its node
 * is live and active, and an enable before the first start also queues that start with the engine.
 * Routines are filed under the instance id, which is how StopAllRoutines finds them.
 */
#include "engine/scene/Component.h"

#include <atomic>

#include "engine/core/ChangeEpoch.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"

namespace engine {

namespace detail {
uint32_t NextCastSlot() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && _enabled && _node && _node->IsAlive() && _node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    ChangeEpoch::Bump();
    // The new flag is kept even on this return; SceneNode::NotifyLifecycle reads it later and
    // sends the OnEnabled that was held back.
    if (!IsAlive() || !_node || !_created || !_node->IsLive() || !_node->ActiveInHierarchy()) return;
    if (enabled && !_enabledNotified) {
        _enabledNotified = true;
        OnEnabled();
        if (!_started && Engine::Instance()) Engine::Instance()->QueueStart(this);
    } else if (!enabled && _enabledNotified) {
        _enabledNotified = false;
        OnDisabled();
    }
}

RoutineHandle SceneScript::StartRoutine(TimedRoutine routine) {
    if (!IsAlive()) return {};
    return RoutineScheduler::Start(std::move(routine), InstanceId(), AliveToken());
}
void SceneScript::StopRoutine(RoutineHandle& handle) {
    RoutineScheduler::Stop(handle);
    handle = {};
}
void SceneScript::StopAllRoutines() { RoutineScheduler::StopAll(InstanceId()); }

}  // namespace engine
