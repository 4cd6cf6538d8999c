/*
 * Waits Seconds of real time after Init, then raises OnSuccess.
 */
#include "game/garage/RewardedVideo.h"

namespace game {

void RewardedVideo::Init() { StartRoutine(Run()); }

engine::TimedRoutine RewardedVideo::Run() {
    co_await engine::RealSeconds(Seconds);
    OnSuccess.Invoke();
}

}  // namespace game
