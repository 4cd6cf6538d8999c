#pragma once
#include <functional>

#include "engine/core/Events.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// One rewarded ad for an item that is unlocked by watching ads. This stand-in plays no ad: it
/// grants after a short real-time wait, so the unlock flow works before the ad layer exists.
class RewardedVideo : public engine::SceneScript {
public:
    engine::GameEvent<> OnSuccess;
    engine::GameEvent<> OnFail;
    engine::GameEvent<> OnClosed;

    /// Real seconds the stand-in "ad" runs.
    float Seconds = 0.5f;

    void Init();

private:
    engine::TimedRoutine Run();
};

}  // namespace game
