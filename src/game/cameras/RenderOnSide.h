#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Image;
}

namespace game {

/// Keeps recolouring a small image with random colours (a tiny always-changing picture that keeps
/// some displays from dimming); survives scene changes.
class RenderOnSide : public engine::SceneScript {
public:
    engine::Ref<engine::Image> StaticImage;
    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }

private:
    engine::TimedRoutine Recolour();
};

}  // namespace game
