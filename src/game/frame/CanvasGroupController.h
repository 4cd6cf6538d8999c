#pragma once
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class CanvasGroup;
}

namespace game {

/// Companion of a fade group: holds the one fade running on it, so a new fade replaces the old.
class CanvasGroupController : public engine::SceneScript {
public:
    void OnCreated() override;
    engine::CanvasGroup* Group() const { return _group.Get(); }
    /// Stops the running fade and starts a new one toward alpha 1 (appear) or 0.
    void StartFade(bool appear, float speed);

private:
    engine::TimedRoutine Fade(bool appear, float speed);
    engine::Ref<engine::CanvasGroup> _group;
    engine::RoutineHandle _fade;
};

}  // namespace game
