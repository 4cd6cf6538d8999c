#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Camera;
class SceneNode;
}  // namespace engine

namespace game {

/// The intro flight over a map at the start of a ride: its own camera flies through the `Points`
/// (position and rotation of each node) in `FlightTime` seconds of real time, then hands over to
/// the driving camera. A tap, a held left mouse button or any key hands over at once.
class PreviewCamera : public engine::SceneScript {
public:
    /// Set from --skip-intro: every preview hands over on its first frame (scene tests).
    static inline bool SkipIntro = false;

    std::vector<engine::Ref<engine::SceneNode>> Points;
    float FlightTime = 8;  ///< s of real time
    bool SkipPreview = false;

    bool HandedOver() const { return _handedOver; }
    /// Hands over to the driving camera now (does nothing the second time).
    void HandOver();
    /// Touch controls someone else hid before the flight (the briefing): shown again at the hand-over.
    void ShowAtHandOver(engine::SceneNode* controls);
    /// The flight's pose at t seconds (clamped to the flight).
    void Sample(float t, engine::Vec3& position, engine::Quat& rotation) const;

    void OnStart() override;
    void OnFrame() override;

private:
    void HoldDrivingCamera();
    bool PlayerCancels() const;

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Camera> _drivingCamera;
    engine::Ref<engine::SceneNode> _hiddenControls;  // the touch controls, off during the flight
    engine::RoutineHandle _timer;
    float _time = 0;
    bool _handedOver = false;
};

}  // namespace game
