#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class RagdollDriver;

/// Turns the on-screen flight joystick into the driver's four steering buttons.
class RagdollDriverMobileInput : public engine::SceneScript {
public:
    /// The joystick, -1..1 per axis (x right, y forward); written by the joystick widget.
    engine::Vec2 Joystick{0};
    static constexpr float DeadZone = 0.25f;

    void OnStart() override;
    void OnFrame() override;

private:
    engine::Ref<RagdollDriver> _driver;
};

}  // namespace game
