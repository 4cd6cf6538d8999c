#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class CanvasGroup;
class RigidBody;
}  // namespace engine

namespace game {

class CarController;
class Wheel;

/// Scores the player car's drifts: each physics step with a wheel sliding sideways adds to the
/// chain, twice as much after 3 s of drifting; the chain ends 3 s of real time after the last slide.
/// Crash and flight values own the popup while their windows are open.
class CarDrift : public engine::SceneScript {
public:
    engine::Ref<engine::CanvasGroup> DriftGroup;  ///< faded out when the scene starts
    float SlipThreshold = 0.2f;  ///< rad of sideways slip
    float ScorePerSecond = 1;    ///< added per drifting physics step
    static constexpr float MinSpeed = 1;    ///< m/s
    static constexpr float ChainTime = 3;   ///< s
    static constexpr float DoubleAfter = 3; ///< s of drifting
    static constexpr const char* X2Mark = "  <size=55>X2</size>";

    bool IsDrifting() const { return _isDrifting; }
    float Score() const { return _score; }
    float DriftTime() const { return _driftTime; }
    /// The text last shown, empty before the first.
    const std::string& LastShown() const { return _lastShown; }

    /// Binds to the driving camera's car now (normally 0.1 s after the first frame).
    void Bind();
    /// The drift test of one physics step over the bound wheels.
    void Step();

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

private:
    engine::Ref<CarController> _car;
    engine::Ref<engine::RigidBody> _body;
    std::vector<engine::Ref<Wheel>> _wheels;
    bool _bindDue = false;
    bool _isDrifting = false;
    float _score = 0;
    double _lastTimeDrift = 0;
    float _timer = ChainTime;
    float _driftTime = 0;
    std::string _lastShown;
};

}  // namespace game
