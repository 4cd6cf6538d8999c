#pragma once
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Singleton.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Image;
}  // namespace engine

namespace game {

/// The kick bar: while the kick is held the bar fills and empties (in slow motion, set by the
/// driver); on release its level becomes the launch angle. Also owns the three control groups the
/// throw switches between and seats the driver object in the player's car.
class FlyInput : public Singleton<FlyInput> {
public:
    static constexpr float MaxAngle = 80.0f;  ///< degrees at a full bar

    // --- Designer fields ---
    engine::Ref<engine::Image> BarFillImage;          ///< the bar; its fill (0..1) is the aim
    engine::Ref<engine::CanvasGroup> FlyControlsCanvas;  ///< steering buttons of the flight
    engine::Ref<engine::CanvasGroup> KickBarCanvas;      ///< the kick bar's group
    engine::Ref<engine::SceneNode> DriverObject;         ///< the seated driver character
    float Speed = 15.0f;  ///< fill per second of game time (1.5 per real second at time scale 0.1)
    /// The canvas holding the bar; the canvas above BarFillImage when left empty.
    engine::Ref<engine::Canvas> UsedCanvas;

    /// Raised with the chosen angle, 0..80 degrees.
    engine::GameEvent<float> OnAngleSelected;

    /// The kick button is held.
    virtual bool KickPressed() const { return _kickPressed; }
    /// Bound to the kick button: true on press, false on release.
    virtual void MarkKickPressed(bool pressed) { _kickPressed = pressed; }
    /// The driving controls: the first fade group among the player object's children.
    engine::CanvasGroup* DrivingControls() const { return _drivingControls.Get(); }
    /// The bar's level, 0..1.
    float Fill() const;
    bool MoveForward() const { return _moveForward; }

    /// The creation step: hides the bar's canvas and seats DriverObject after 0.5 s (real time).
    void Create();

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

protected:
    void SingletonReady() override { Create(); }

private:
    void SetFill(float fill);
    void SeatDriverObject();
    void TakeDrivingControls();

    engine::Ref<engine::CanvasGroup> _drivingControls;
    bool _moveForward = false;
    bool _kickPressed = false;
    bool _ready = false;   // false until the first start or disable: creation-time enables do not aim
    bool _aiming = false;
    float _fill = 0;
};

}  // namespace game
