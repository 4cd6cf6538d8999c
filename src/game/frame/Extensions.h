#pragma once
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneScript;
class SceneNode;
class Component;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

class VehicleController;

/// Small routines every part of the game uses.
namespace Extensions {

/// Waits time + 0.001 s of real time (also while paused), then calls action; failures are dropped.
engine::RoutineHandle Timer(engine::SceneScript* host, std::function<void()> action, float time);
/// Calls action at the end of the current frame.
engine::RoutineHandle NextTick(engine::SceneScript* host, std::function<void()> action);

/// Fades a group in over 1/speed s of real time; nothing if the group is missing or inactive.
void SmoothAppear(engine::CanvasGroup* group, float speed);
/// Fades a group out over 1/speed s of real time, switching hit-testing off.
void SmoothDisappear(engine::CanvasGroup* group, float speed);

/// Right inset of a rectangle: offsetMax becomes (-right, unchanged y).
void SetRight(engine::RectTransform* rect, float right);
void SetAnchoredY(engine::RectTransform* rect, float y);

/// True if any wheel of the car touches the ground (in wheel order, stopping at the first); false without a car.
bool IsAnyWheelGrounded(const VehicleController* car);
/// True when some ancestor of node (not node itself) is parent.
bool CheckParent(const engine::SceneNode* node, const engine::SceneNode* parent);
bool LayerInMask(uint32_t mask, int layer);
/// Switches the component's node on or off; nothing if it is missing.
void SetActive(engine::Component* component, bool value);
inline engine::Vec3 ZeroHeight(const engine::Vec3& v) { return {v.x, 0.0f, v.z}; }
/// Wraps value into [min, max] by steps of (max - min + 1); min for an empty range.
inline int Repeat(int value, int min, int max) { return min + engine::math::Repeat(value - min, max - min + 1); }
inline float Abs(float x) { return std::fabs(x); }
inline float AbsClamp(float x) { return std::min(std::fabs(x), 1.0f); }
inline float Clamp(float x) { return engine::math::Clamp01(x); }
/// Above max gives max; then anything below min gives min, so a reversed range gives min
/// (engine::math::Clamp gives max there for values above it).
inline float Clamp(float x, float min, float max) { return min > max ? min : engine::math::Clamp(x, min, max); }
/// Nearest integer, ties to even.
int ToInt(float x);

}  // namespace Extensions

/// Invokes a callback list only when it has listeners.
template <class... A>
void SafeInvoke(engine::CallbackList<A...>& list, A... args) {
    list.SafeInvoke(args...);
}
template <class... A>
void SafeInvoke(engine::GameEvent<A...>& ev, A... args) {
    if (ev.HasListeners()) ev.Invoke(args...);
}

}  // namespace game
