#pragma once
#include <string>

#include "engine/scene/SceneScript.h"

namespace content {

/// A driver character standing in a scene for show (the prop gallery, a garage skin preview):
/// builds the skin's character under its node once, in a fixed pose, with no physics.
class DriverMannequin : public engine::SceneScript {
public:
    std::string Skin = "DriverMan";  ///< a DriverSkins() name
    /// "Seated" (the pose in the car), "Standing" (on its feet, the garage) or "Flight" (arms
    /// reaching ahead, legs trailing, as thrown).
    std::string Pose = "Seated";

    void OnStart() override;
    engine::SceneNode* Character() const { return _character; }

    /// Registers this component's type for scene data (call with the other type registrations).
    static void RegisterType();

private:
    engine::SceneNode* _character = nullptr;
};

}  // namespace content
