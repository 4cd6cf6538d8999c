/*
 * Implements delayed calls, group fades, rectangle edits and small scene queries. Timer and
 * NextTick run a coroutine on the host script. SmoothAppear and SmoothDisappear go through
 * StartFade, which finds or adds a CanvasGroupController on the group's node. That controller
 * holds the one running fade, so opposite requests replace each other instead of both changing
 * Alpha.
 */
#include "game/frame/Extensions.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/CanvasGroupController.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"

namespace game {

namespace {
// The action is taken by value so that it lives in the coroutine's own frame until the wait is
// over; a reference could dangle by then.
engine::TimedRoutine TimerRoutine(std::function<void()> action, float time) {
    co_await engine::RealSeconds(static_cast<double>(time) + 0.001);
    try {
        if (action) action();
    } catch (...) {
        // A failing action must not stop its host or other timers.
    }
}
engine::TimedRoutine NextTickRoutine(std::function<void()> action) {
    co_await engine::EndOfFrame();
    if (action) action();
}
}  // namespace

namespace Extensions {

engine::RoutineHandle Timer(engine::SceneScript* host, std::function<void()> action, float time) {
    if (!host || !host->IsAlive()) {
        engine::Log::Warning("Timer: no host");
        return {};
    }
    return host->StartRoutine(TimerRoutine(std::move(action), time));
}

engine::RoutineHandle NextTick(engine::SceneScript* host, std::function<void()> action) {
    if (!host || !host->IsAlive()) {
        engine::Log::Warning("NextTick: no host");
        return {};
    }
    return host->StartRoutine(NextTickRoutine(std::move(action)));
}

static void StartFade(engine::CanvasGroup* group, bool appear, float speed) {
    // An inactive group keeps its Alpha, so its node must be activated before a fade is requested.
    if (!group || !group->IsAlive() || !group->Node() || !group->Node()->ActiveInHierarchy()) return;
    auto* ctl = group->Node()->GetComponent<CanvasGroupController>();
    if (!ctl) ctl = group->Node()->AddComponent<CanvasGroupController>();
    ctl->StartFade(appear, speed);
}

void SmoothAppear(engine::CanvasGroup* group, float speed) { StartFade(group, true, speed); }
void SmoothDisappear(engine::CanvasGroup* group, float speed) { StartFade(group, false, speed); }

void SetRight(engine::RectTransform* rect, float right) {
    if (!rect) return;
    engine::Vec2 o = rect->OffsetMax();
    rect->SetOffsetMax({-right, o.y});
}

void SetAnchoredY(engine::RectTransform* rect, float y) {
    if (!rect) return;
    engine::Vec2 p = rect->AnchoredPosition;
    rect->AnchoredPosition = {p.x, y};
}

bool IsAnyWheelGrounded(const VehicleController* car) {
    if (!car) return false;
    for (const auto& wheel : car->Wheels)
        if (wheel && wheel->IsGrounded()) return true;
    return false;
}

bool CheckParent(const engine::SceneNode* node, const engine::SceneNode* parent) {
    if (!node) return false;
    // The walk starts at the node's parent and ends at the root, so a null parent argument gives
    // false.
    for (const engine::SceneNode* p = node->Parent(); p; p = p->Parent())
        if (p == parent) return true;
    return false;
}

bool LayerInMask(uint32_t mask, int layer) { return engine::math::LayerInMask(mask, layer); }

void SetActive(engine::Component* component, bool value) {
    if (component && component->IsAlive() && component->Node()) component->Node()->SetActive(value);
}

int ToInt(float x) { return engine::math::RoundToInt(x); }

}  // namespace Extensions

void CanvasGroupController::OnCreated() { _group.Reset(Node()->GetComponent<engine::CanvasGroup>()); }

void CanvasGroupController::StartFade(bool appear, float speed) {
    // Looks again in case the group was not there yet in OnCreated.
    if (!_group) _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    StopRoutine(_fade);
    _fade = StartRoutine(Fade(appear, speed));
}

engine::TimedRoutine CanvasGroupController::Fade(bool appear, float speed) {
    for (;;) {
        engine::CanvasGroup* g = _group.Get();
        if (!g) co_return;
        if (appear ? g->Alpha >= 1.0f : g->Alpha <= 0.0f) co_return;
        // At speed 2 and 0.016 s a frame the step is 0.032, so a full fade takes 32 frames, about
        // half a second. The clamp lands exactly on 0 or 1, which ends the loop on the next pass.
        float step = engine::Time::UnscaledDeltaTime() * speed;
        g->Alpha = engine::math::Clamp01(appear ? g->Alpha + step : g->Alpha - step);
        // Set from the first step on, so a disappearing group stops catching clicks while it is
        // still visible.
        g->BlocksRaycasts = appear;
        co_await engine::NextFrame();
    }
}

}  // namespace game
