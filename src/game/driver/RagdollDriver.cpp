/*
 * Runs the kick from aim to landing. While the driver sits, OnPhysicsStep watches for the kick
 * input, slows time and enables FlyInput; the chosen angle arrives in OnAngleSelected, which
 * defers KickDriver by a tick. KickDriver frees the ragdoll from the car and defers
 * FreeFlightSwitch, which makes the limbs dynamic and attaches the landing listener. From then on
 * OnPhysicsStep calls Fly, which launches once the ragdoll reports free fall, then pushes and
 * steers until _collided is set. SetUp resets the kick and landing flags, and RestartDriver goes
 * through it for a new attempt.
 */
#include "game/driver/RagdollDriver.h"

#include "content/driver/DriverCharacter.h"
#include "game/player/InputHelper.h"

#include "game/damage/GlassDO.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/OrbitCamera.h"
#include "engine/anim/RagdollAnimator.h"
#include "engine/anim/RigBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cameras/CameraController.h"
#include "game/damage/GlassDO.h"
#include "game/driver/FlyInput.h"
#include "game/driver/PhysicsEvents.h"
#include "game/driver/SeatDriver.h"
#include "game/frame/Extensions.h"
#include "game/frame/Layer.h"
#include "game/hud/Popup.h"
#include "game/main/GameServices.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {

CarController* PlayerCar() {
    auto* player = PlayerController::Instance();
    return player ? player->Car.Get() : nullptr;
}

// FindChild's hit is taken first; otherwise the first match in Visit's order, with the root itself
// left out.
engine::SceneNode* FindBelow(engine::SceneNode* root, const std::string& name) {
    if (!root) return nullptr;
    if (auto* direct = root->FindChild(name)) return direct;
    engine::SceneNode* found = nullptr;
    root->Visit([&](engine::SceneNode& n) {
        if (!found && &n != root && n.Name == name) found = &n;
    });
    return found;
}

int LayerOr(const char* name, int fallback) {
    int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

void RagdollDriver::SingletonReady() { GameServices::Get().Driver = this; }

void RagdollDriver::OnDestroyed() {
    // Cleared only while it still points here, so destroying an old driver does not unregister one
    // that took its place.
    if (GameServices::Get().Driver == this) GameServices::Get().Driver = nullptr;
}

void RagdollDriver::SetUp() {
    if (!_source) {
        auto* audio = engine::SceneNode::Create("Ragdoll Driver Audio");
        _source.Reset(audio->AddComponent<engine::AudioSource>());
    }
    _isKicked = false;
    _kickPending = false;
    _collided = false;
    _dragDisabled = false;  // a new attempt may lose its drag again
    // A null _hips is what lets Fly launch again, and a null _body makes BodySqrMagnitude answer 1
    // until the new body is found.
    _hips.Reset();
    _body.Reset();
    _angle = 0;
    _lastTimeKick = 0;
    _flyInput.Reset(FlyInput::Instance());
    if (_flyInput) {
        // SetUp runs again on a respawn; without this, one chosen angle would reach
        // OnAngleSelected once for each earlier run. It drops listeners added by other scripts
        // too.
        _flyInput->OnAngleSelected.RemoveAllListeners();
        _flyInput->OnAngleSelected.AddListener([this](float angle) { OnAngleSelected(angle); });
        _flyInput->SetEnabled(false);
    }
    // A wait left over from an earlier SetUp is dropped first, so only the newest one fills the
    // references.
    StopRoutine(_takeRoutine);
    _takeRoutine = StartRoutine(TakeCameraAndCar());
}

engine::TimedRoutine RagdollDriver::TakeCameraAndCar() {
    // Until the wait ends both references keep what they held; the kick path looks up an empty one
    // on its own.
    co_await engine::Seconds(0.5);
    _camera.Reset(CameraController::Instance());
    _carController.Reset(PlayerCar());
}

float RagdollDriver::BodySqrMagnitude() const {
    // Answering 1 rather than 0 keeps an unknown body from reading as one at rest.
    if (!_body) return 1.0f;
    engine::Vec3 v = _body->Velocity();
    return glm::dot(v, v);
}

void RagdollDriver::PressLeftButton(bool pressed) {
    if (auto* d = Instance()) d->_isLeftButtonPressed = pressed;
}
void RagdollDriver::PressRightButton(bool pressed) {
    if (auto* d = Instance()) d->_isRightButtonPressed = pressed;
}
void RagdollDriver::PressForwardButton(bool pressed) {
    if (auto* d = Instance()) d->_isForwardButtonPressed = pressed;
}
void RagdollDriver::PressBackButton(bool pressed) {
    if (auto* d = Instance()) d->_isBackButtonPressed = pressed;
}

void RagdollDriver::OnPhysicsStep() {
    if (!_isKicked) {
        // _kickPending shuts out the input between the chosen angle and KickDriver; otherwise a
        // key still held would enable the bar again for a kick already under way.
        if (_kickPending || !_flyInput) return;
        if (_flyInput->KickPressed() || InputHelper::ButtonHeld("Kick", engine::Key::E)) {
            // The slow motion lasts until KickDriver, or the branch without a car in
            // OnAngleSelected, sets the scale back to 1.
            engine::Time::SetTimeScale(0.1f);
            _flyInput->SetEnabled(true);
        }
        return;
    }
    Fly();
}

void RagdollDriver::OnAngleSelected(float angle) {
    _kickPending = true;
    if (_flyInput) Extensions::SmoothDisappear(_flyInput->KickBarCanvas.Get(), 2);
    if (!_carController) _carController.Reset(PlayerCar());
    CarController* car = _carController.Get();
    if (!car) {
        // Without a car there is nothing to kick from; leave the slow motion behind.
        engine::Log::Warning("RagdollDriver: no player car to kick the driver from");
        _kickPending = false;
        engine::Time::SetTimeScale(1);
        return;
    }
    if (auto* rig = car->Node()->GetComponentInChildren<engine::RigBuilder>(true)) rig->SetEnabled(false);
    engine::Ref<RagdollDriver> self(this);
    // The reference is tested when the tick comes, as the driver may be gone by then.
    Extensions::NextTick(car, [self, angle] {
        if (self) self->KickDriver(angle);
    });
    if (_flyInput) Extensions::SmoothAppear(_flyInput->FlyControlsCanvas.Get(), 2);
}

void RagdollDriver::KickDriver(float angle) {
    _kickPending = false;
    if (!_carController) _carController.Reset(PlayerCar());
    CarController* car = _carController.Get();
    engine::RagdollAnimator* ragdoll = car ? car->Node()->GetComponentInChildren<engine::RagdollAnimator>(true) : nullptr;
    _driverRagdoll.Reset(ragdoll);
    if (!ragdoll) {
        engine::Log::Warning("Driver Ragdoll Animator component not found!");
        SetEnabled(false);
        engine::Time::SetTimeScale(1);  // the aim's slow motion must not outlive a failed kick
        return;
    }
    // Stored now because Fly scales its forward push by it on later steps, when the car's speed
    // may have changed.
    _carSpeedOnKick = car->CurrentSpeed;

    engine::SceneNode* pelvis = ragdoll->Pelvis();
    if (engine::SceneNode* launch = FindBelow(car->Node(), "Driver Ragdoll Transform")) {
        ragdoll->Node()->SetPosition(launch->Position());
        // Set after the node: moving the node last would carry a pelvis below it off the launch
        // point again.
        if (pelvis) pelvis->SetPosition(launch->Position());
    }
    if (pelvis) pelvis->SetActive(true);

    _driverAnimator.Reset(ragdoll->Node()->GetComponent<engine::Animator>());
    engine::Time::SetTimeScale(1);
    _angle = angle;
    if (_driverAnimator) _driverAnimator->SetBool("Kicked", true);
    // The legs leave the footwell fit: the body is thrown from the pose its ragdoll was built in.
    if (auto* e = engine::Engine::Instance())
        if (auto* seat = e->FindObjectOfType<SeatDriver>(true)) seat->ReleaseLegs(ragdoll->Node());
    ragdoll->SetEnabled(true);

    if (engine::SceneNode* animNode = _driverAnimator ? _driverAnimator->Node() : ragdoll->Node()) {
        animNode->SetParent(nullptr, true);
        // Only the heading survives: angles of (12, 90, 5) become (0, 90, 0), so a car pitched or
        // rolled at the kick does not tilt the driver.
        float yaw = animNode->EulerAngles().y;
        animNode->SetRotation(engine::math::Euler(0, yaw, 0));
    }

    if (OrbitCamera) {
        if (!_camera) _camera.Reset(CameraController::Instance());
        float yaw = 0;
        if (_camera) {
            engine::SceneNode* view = _camera->MainCamera ? _camera->MainCamera->Node() : _camera->Node();
            // Measured from 0, the heading becomes a signed turn, so 270 degrees reads as -90.
            yaw = engine::math::DeltaAngle(0, view->EulerAngles().y);
        }
        // Equal limits pin the orbit camera's horizontal angle to the heading of the view it
        // replaces.
        OrbitCamera->HorizontalAngleMin = yaw;
        OrbitCamera->HorizontalAngleMax = yaw;
        OrbitCamera->Node()->SetActive(true);
        if (_camera) _camera->Node()->SetActive(false);
    }

    engine::Ref<RagdollDriver> self(this);
    Extensions::NextTick(this, [self] {
        if (self) self->FreeFlightSwitch();
    });

    // A driver character's node is named after its skin; a skin the scene's lists do not name
    // takes the voice of its character.
    const std::string skin = ragdoll->Node()->Name;
    // The scene's lists outrank the character's own gender flag. The name comparison in the last
    // case rejects a skin that FindDriverSkin returns under another name; such a driver gets no
    // cry, only the kick sound.
    if (Contains(MenSkins, skin)) PlayRandom(ManKickSounds);
    else if (Contains(WomenSkins, skin)) PlayRandom(WomanKickSounds);
    else if (content::FindDriverSkin(skin).Name == skin) PlayRandom(content::FindDriverSkin(skin).Female ? WomanKickSounds : ManKickSounds);
    PlayRandom(KickSounds);

    BreakWindscreen(*car);
    _isKicked = true;
    // Real time, because Fly compares it with real time: a change of time scale does not stretch
    // or shorten the push.
    _lastTimeKick = engine::Time::RealtimeSinceStartup();
    // Listeners already read IsKicked as true, but Hips() is not filled until Launch runs on a
    // later physics step.
    _onDriverKicked.Invoke();
    // A score counting up at the kick is cleared; the popup refuses new ones while he flies.
    if (Popup* popup = Popup::Instance()) popup->ShowPopup("", "", 999, 0, true);
}

void RagdollDriver::BreakWindscreen(CarController& car) {
    // The glass named "Windscreen"; a car that names it otherwise gives up the glass furthest
    // ahead of its middle line, which is where the driver goes through.
    GlassDO* best = nullptr;
    float bestAhead = -1e9f;
    for (GlassDO* glass : car.Node()->GetComponentsInChildren<GlassDO>(true)) {
        if (glass->Node()->Name == "Windscreen") {
            best = glass;
            break;
        }
        // In the car's own space x is the offset to the side and z the distance ahead, whichever
        // way the car faces. Glass at x 0.5 is skipped; of two panes at z 0.9 and -1.4, the first
        // wins.
        engine::Vec3 local = car.Node()->InverseTransformPoint(glass->Node()->Position());
        if (std::abs(local.x) > 0.3f) continue;
        if (local.z > bestAhead) {
            bestAhead = local.z;
            best = glass;
        }
    }
    // Through the part's own death, so it counts, sounds and restores like any broken glass.
    if (best) best->Kill();
}

void RagdollDriver::FreeFlightSwitch() {
    engine::RagdollAnimator* rd = _driverRagdoll.Get();
    // All of these are tested before a limb is touched, since the code below uses the camera and
    // skeleton unchecked and front() needs a list that is not empty.
    if (!rd || !OrbitCamera || !rd->SkeletonRoot || !rd->SkeletonBase || rd->Limbs().empty()) return;
    rd->MakeAllLimbsDynamic();
    rd->SwitchToFreeFall(0.2f);
    for (engine::RigidBody* limb : rd->Limbs())
        limb->SetCollisionDetection(engine::CollisionDetectionMode::ContinuousSpeculative);
    engine::RigidBody* limb0 = rd->Limbs().front();
    auto* detector = limb0->Node()->AddComponent<PhysicsEvents>();
    engine::Ref<RagdollDriver> self(this);
    detector->AddCollisionEnter([self](const engine::Collision& c) {
        if (self) self->ImpactCollisionEnter(c);
    });
    OrbitCamera->Node()->SetRotation(engine::math::LookRotation(rd->SkeletonRoot->Forward()));
    const int ragdollLayer = LayerOr("Ragdoll", Layers::PlayerRagdoll);
    // The nodes and the collision rule below must use the same index. That rule belongs to the
    // world, so it holds for everything on this layer, not just this body.
    rd->SkeletonBase->Visit([&](engine::SceneNode& n) { n.Layer = ragdollLayer; });
    // The thrown body's limbs pass through each other: the world's fast-body sweep treats a
    // neighbouring limb as a wall and would stop the pelvis in mid-launch.
    if (auto* world = engine::PhysicsWorld::Instance()) world->SetLayerCollision(ragdollLayer, ragdollLayer, false);
}

// Fly is the only caller and has already checked the ragdoll and its SkeletonRoot, so neither is
// tested here. Filling _hips also marks the launch as done, which keeps Fly from repeating it.
void RagdollDriver::Launch() {
    engine::RagdollAnimator* rd = _driverRagdoll.Get();
    engine::SceneNode* root = rd->SkeletonRoot.Get();
    // For the loop below this is the root's parent, so bodies beside the root are changed too;
    // afterwards it is narrowed to the root itself.
    _hips.Reset(root->Parent() ? root->Parent() : root);
    for (engine::RigidBody* rb : _hips->GetComponentsInChildren<engine::RigidBody>(true)) {
        // Both drags are lowered from each limb's own value rather than set, so differences
        // between limbs remain: a drag of 2.0 becomes 1.0.
        rb->SetAngularDrag(rb->AngularDrag() - 1.5f);
        rb->SetDrag(rb->Drag() - 1.0f);
        rb->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
        rb->Interpolation = true;
        if (auto* joint = rb->Node()->GetComponent<engine::ConfigurableJoint>()) joint->BreakForce += 15.0f;
    }
    engine::Vec3 dir = engine::math::Normalized(NeedInverseDirections ? root->Forward() : root->Up());
    // With UpPower 3 and an angle of 40 the impulse is 3 × 40 × 3 = 360; an angle of 0 gives no
    // lift.
    rd->AddImpulse(0, dir * UpPower * _angle * 3.0f, 0.1f);
    _hips.Reset(root);
    if (OrbitCamera) OrbitCamera->Target.Reset(root);
    if (_flyInput) Extensions::SmoothDisappear(_flyInput->DrivingControls(), 999);
}

void RagdollDriver::Fly() {
    engine::RagdollAnimator* rd = _driverRagdoll.Get();
    if (!rd) {
        // With the ragdoll gone there is nothing to fly, and OnPhysicsStep goes back to watching
        // for a kick.
        _isKicked = false;
        return;
    }
    // The launch waits for the free fall: an impulse on a kinematic body would be lost.
    if (!_hips && rd->SkeletonRoot && rd->IsFreeFalling()) Launch();
    if (_hips && !_body) _body.Reset(_hips->GetComponentInChildren<engine::RigidBody>(true));
    // Still waiting for free fall, so no push or steering comes before the launch.
    if (!_hips) return;
    engine::SceneNode* root = rd->SkeletonRoot.Get();
    if (!root) return;

    // A landed body leaves here on each step, which ends push and steering. The return force of
    // 0.01 lies far below the 0.2 floor used in flight, so the pose hardly holds the limbs.
    if (_collided) {
        if (_driverAnimator) _driverAnimator->Speed = 0;
        rd->SetPoseReturnForce(0.01f);
        return;
    }
    if (engine::Time::RealtimeSinceStartup() <= _lastTimeKick + FlyTime && CarSpeedForNormalThrow > 0) {
        engine::Vec3 dir = engine::math::Normalized(NeedInverseDirections ? root->Up() : root->Forward());
        // At the default 5 and 150, a car speed of 75 gives 2.5 per step and a standing car gives
        // nothing. The condition above keeps the divisor over zero.
        rd->AddImpulse(0, dir * ForwardPower * _carSpeedOnKick / CarSpeedForNormalThrow, 0.1f);
    }
    // A step of 0.02 s takes the force from 1.0 to 0.99; the floor of 0.2 keeps some of the pose
    // for the whole flight.
    rd->SetPoseReturnForce(Extensions::Clamp(rd->PoseReturnForce() - 0.5f * engine::Time::DeltaTime(), 0.2f, 1.0f));

    // Flattening shortens a tilted axis, so it is normalized again to give the steering powers
    // their full value.
    engine::Vec3 right = engine::math::Normalized(engine::math::Flatten(root->Right()));
    engine::Vec3 forward = engine::math::Normalized(engine::math::Flatten(root->Forward()));
    engine::Vec3 steer(0);
    if (_isLeftButtonPressed) steer += -right * LeftPower;
    if (_isRightButtonPressed) steer += right * RightPower;
    if (_isForwardButtonPressed) steer += forward * FwdButtonPower;
    if (_isBackButtonPressed) steer += -forward * BackButtonPower;
    // Opposite buttons of equal power cancel out, and then no impulse is sent.
    if (glm::dot(steer, steer) > 0) rd->AddImpulse(0, steer, 0.2f);
}

void RagdollDriver::ImpactCollisionEnter(const engine::Collision& collision) {
    engine::SceneNode* other = collision.OtherNode;
    if (!other || other->Name == "Hips") return;
    // Contacts on other layers leave the flight going: no sound, no loss of drag, no landing.
    if (other->Layer != LayerOr("Default", 0) && other->Layer != engine::Layers::NameToLayer("Barrel")) return;
    // An earlier landing does not stop this, so later contacts sound again while DisableDrag acts
    // only once.
    PlayRandom(HitSounds);
    DisableDrag();
    _collided = true;
}

void RagdollDriver::DisableDrag() {
    if (_dragDisabled) return;
    _dragDisabled = true;
    // A landed body should not float: its limbs lose their air drag.
    if (!_hips) return;
    for (engine::RigidBody* rb : _hips->GetComponentsInChildren<engine::RigidBody>(true)) {
        rb->SetDrag(0);
        rb->SetAngularDrag(0);
    }
}

void RagdollDriver::EnableDriverColliders(bool enable) {
    if (!_driverRagdoll) return;
    engine::SceneNode* node = _driverRagdoll->Node();
    for (engine::Collider* c : node->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(enable);
    // Switched together with the shapes: a dynamic body without colliders would fall through the
    // ground.
    for (engine::RigidBody* rb : node->GetComponentsInChildren<engine::RigidBody>(true)) rb->SetIsKinematic(!enable);
}

void RagdollDriver::PlayRandom(const ClipList& clips) {
    if (clips.empty() || !_source) return;
    // The indexing below relies on Range leaving out its upper bound: three clips give 0, 1 or 2.
    int i = engine::Random::Global().Range(0, static_cast<int>(clips.size()));
    if (clips[static_cast<size_t>(i)]) _source->PlayOneShot(clips[static_cast<size_t>(i)]);
}

engine::SceneNode* RagdollDriver::DriverRagdollNode() const {
    return _driverRagdoll ? _driverRagdoll->Node() : nullptr;
}

bool RagdollDriver::ResetKickBar() {
    if (!_flyInput) _flyInput.Reset(FlyInput::Instance());
    if (!_flyInput) return false;
    Extensions::SmoothDisappear(_flyInput->FlyControlsCanvas.Get(), 5);
    // A mark left set would make OnPhysicsStep take the old press for a new kick and slow time
    // again.
    _flyInput->MarkKickPressed(false);
    return true;
}

void RagdollDriver::RestartDriver(engine::SceneNode* newDriver) {
    // Comes first because it refreshes _flyInput and clears the last flight. The new driver must
    // then be in place before Create runs; a null newDriver leaves the former DriverObject.
    SetUp();
    if (auto* fly = _flyInput.Get()) {
        if (newDriver) fly->DriverObject.Reset(newDriver);
        fly->Create();
    }
}

}  // namespace game
