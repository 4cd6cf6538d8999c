#pragma once
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

/// A game script: a component with routines.
class SceneScript : public Component {
public:
    /// Runs the routine at once up to its first wait; it stops when this script is destroyed
    /// or its node goes inactive.
    RoutineHandle StartRoutine(TimedRoutine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
};

}  // namespace engine
