#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "game/hazards/RespawnManager.h"
#include "game/frame/Singleton.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class OrbitCamera;
class RagdollAnimator;
class RigidBody;
}  // namespace engine

namespace game {

class CameraController;
class CarController;
class FlyInput;

/// The driver who sits animated in the car until he is kicked out through the windscreen as a
/// ragdoll, launched by the kick bar's angle and the car's speed, steered in flight with four
/// buttons, and limp once he lands.
class RagdollDriver : public Singleton<RagdollDriver>, public IRespawnDriver {
public:
    using ClipList = std::vector<std::shared_ptr<engine::AudioClip>>;

    // --- Designer fields ---
    engine::Ref<engine::OrbitCamera> OrbitCamera;  ///< follow camera of the flying driver
    ClipList HitSounds;                            ///< landing
    ClipList ManKickSounds, WomanKickSounds;       ///< cry at the kick by the skin's gender
    ClipList KickSounds;                           ///< every kick
    float FlyTime = 3.0f;          ///< s of real time after the kick with the forward push
    float ForwardPower = 5.0f;     ///< forward push per physics step at CarSpeedForNormalThrow, N·s
    float UpPower = 3.0f;          ///< launch impulse is UpPower × angle × 3, N·s
    float RightPower = 2.0f, LeftPower = 2.0f;          ///< sideways steering impulses, N·s
    float FwdButtonPower = 2.0f, BackButtonPower = 2.0f; ///< forward and back steering impulses, N·s
    float CarSpeedForNormalThrow = 150.0f;  ///< m/s at which the push is ForwardPower
    std::vector<std::string> MenSkins, WomenSkins;
    bool NeedInverseDirections = false;  ///< swap the root's up and forward for launching

    // --- Read side ---
    engine::SceneNode* Hips() const { return _hips.Get(); }
    engine::RagdollAnimator* Ragdoll() const { return _driverRagdoll.Get(); }
    engine::OrbitCamera* OrbitCam() const { return OrbitCamera.Get(); }
    engine::GameEvent<>& OnDriverKicked() { return _onDriverKicked; }
    CarController* Car() const { return _carController.Get(); }
    /// Squared speed of the first body below Hips, m²/s²; 1 until that body is known.
    float BodySqrMagnitude() const;
    bool IsKicked() const { return _isKicked; }
    bool Collided() const { return _collided; }
    float Angle() const { return _angle; }
    float CarSpeedOnKick() const { return _carSpeedOnKick; }

    // --- Operations ---
    /// The set-up before the first frame; the respawn runs it again.
    void SetUp();
    /// The steering buttons always act on the running instance.
    void PressLeftButton(bool pressed);
    void PressRightButton(bool pressed);
    void PressForwardButton(bool pressed);
    void PressBackButton(bool pressed);
    /// Throws the driver out with a launch angle of 0..80 degrees.
    virtual void KickDriver(float angle);
    /// Once: the limbs lose their air drag.
    virtual void DisableDrag();
    /// The landing test on limb 0's contacts.
    void ImpactCollisionEnter(const engine::Collision& collision);
    /// Every shape below the ragdoll on or off; bodies kinematic when off.
    void EnableDriverColliders(bool enable);

    void OnStart() override { SetUp(); }
    void OnPhysicsStep() override;
    void OnDestroyed() override;

    // --- IRespawnDriver ---
    bool DriverIsKicked() const override { return _isKicked; }
    engine::OrbitCamera* DriverOrbitCam() const override { return OrbitCamera.Get(); }
    engine::SceneNode* DriverHips() const override { return _hips.Get(); }
    engine::SceneNode* DriverRagdollNode() const override;
    bool ResetKickBar() override;
    void RestartDriver(engine::SceneNode* newDriver) override;

protected:
    void SingletonReady() override;

private:
    void OnAngleSelected(float angle);
    void BreakWindscreen(CarController& car);
    void FreeFlightSwitch();
    void Launch();
    void Fly();
    void PlayRandom(const ClipList& clips);
    engine::TimedRoutine TakeCameraAndCar();

    engine::Ref<CameraController> _camera;
    engine::Ref<FlyInput> _flyInput;
    engine::Ref<engine::Animator> _driverAnimator;
    engine::Ref<engine::RagdollAnimator> _driverRagdoll;
    engine::Ref<engine::SceneNode> _hips;
    engine::Ref<engine::RigidBody> _body;
    engine::Ref<CarController> _carController;
    engine::Ref<engine::AudioSource> _source;
    engine::GameEvent<> _onDriverKicked;
    engine::RoutineHandle _takeRoutine;
    bool _isKicked = false;
    bool _kickPending = false;  // angle chosen, kick waits for the end of the frame
    bool _collided = false;
    bool _dragDisabled = false;
    bool _isLeftButtonPressed = false, _isRightButtonPressed = false;
    bool _isForwardButtonPressed = false, _isBackButtonPressed = false;
    double _lastTimeKick = 0;
    float _angle = 0;
    float _carSpeedOnKick = 0;
};

}  // namespace game
