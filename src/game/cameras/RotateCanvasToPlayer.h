#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Camera;
}

namespace game {

/// A world-space label that keeps facing the first active camera of its list; the driving camera
/// joins the list 0.5 s after the first frame.
class RotateCanvasToPlayer : public engine::SceneScript {
public:
    std::vector<engine::Ref<engine::Camera>> Cameras;
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
