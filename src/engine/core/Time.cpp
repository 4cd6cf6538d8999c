/*
 * Holds the engine's clock values in one process-wide state, which the engine writes through
 * Mutable() and everything else reads through the static getters.
 */
#include "engine/core/Time.h"

namespace engine {
namespace {
Time::State g_time;
}
Time::State& Time::Mutable() { return g_time; }
void Time::ResetForTests() { g_time = State{}; }
// Inside a fixed step this is the step length, 0.02 by default, whatever the frame's own delta is.
float Time::DeltaTime() { return g_time.inFixedStep ? g_time.fixedDeltaTime : g_time.deltaTime; }
float Time::UnscaledDeltaTime() { return g_time.unscaledDeltaTime; }
double Time::GameTime() { return g_time.gameTime; }
double Time::RealtimeSinceStartup() { return g_time.realTime; }
double Time::TimeSinceLevelLoad() { return g_time.gameTime - g_time.levelLoadGameTime; }
float Time::FixedDeltaTime() { return g_time.fixedDeltaTime; }
// A zero or negative step is ignored and the old one stays.
void Time::SetFixedDeltaTime(float dt) {
    if (dt > 0) g_time.fixedDeltaTime = dt;
}
float Time::TimeScale() { return g_time.timeScale; }
void Time::SetTimeScale(float s) { g_time.timeScale = s < 0 ? 0 : s; }
int64_t Time::FrameCount() { return g_time.frameCount; }
bool Time::InFixedStep() { return g_time.inFixedStep; }
}  // namespace engine
