/*
 * Runs one vehicle wheel, from physics contact to the visible model. Commands from the vehicle
 * store a brake target or write torque and steering to the physics wheel. Each physics step then
 * reads the ground hit, smooths slip, picks the surface config, and from these sets grip, braking
 * and anti-roll force. After the frame, the visual wheel and hub follow the physics pose.
 * OnCreated must run first, because it finds the vehicle and physics wheel and saves the view's
 * pose, which RestoreObject needs to undo the damage and detachment done by SetDamage and DoDeath.
 */
#include "game/vehicle/Wheel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/GroundDetection.h"
#include "game/vehicle/IGroundEntity.h"
#include "game/economy/QuestSystem.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/WheelRules.h"

namespace game {

namespace {
// Passed to the physics wheel on creation and again on restore: 100 substeps below the speed
// threshold and 20 above it.
constexpr float SubstepSpeedThreshold = 40;
constexpr int SubstepsBelow = 100;
constexpr int SubstepsAbove = 20;
}  // namespace

Wheel::Wheel() = default;
Wheel::~Wheel() = default;

// Tests against the asymptote, whereas the normalized slips divide by the extremum. With extremum
// 0.4 and asymptote 0.8, a slip of 0.6 normalizes to 1.5 yet does not count as slipping here.
bool Wheel::HasForwardSlip() const { return _wheel && CurrentForwardSlip > _wheel->ForwardFriction.AsymptoteSlip; }
bool Wheel::HasSideSlip() const { return _wheel && CurrentSidewaysSlip > _wheel->SidewaysFriction.AsymptoteSlip; }
bool Wheel::IsGrounded() const { return !IsDead() && _wheel && _wheel->IsGrounded(); }
float Wheel::RPM() const { return _wheel ? _wheel->Rpm() : 0.0f; }
float Wheel::Radius() const { return _wheel ? _wheel->Radius : 0.0f; }

GroundConfigPtr Wheel::DefaultGroundConfig() const { return GroundDetection::GetDefaultGroundConfig(); }

void Wheel::SetCurrentGroundConfig(GroundConfigPtr config) {
    // Assigning the same config does nothing, so a WheelStiffness edited in place is not picked up
    // until the config changes. A null config gives stiffness 0.
    if (config == _groundConfig) return;
    _groundConfig = std::move(config);
    GroundStiffness = _groundConfig ? _groundConfig->WheelStiffness : 0.0f;
}

void Wheel::SetMotorTorque(float motorTorque, bool forceSetTroque) {
    // A torn-off wheel no longer drives or steers.
    if (_wheel && !IsDead() && (DriveWheel || forceSetTroque)) _wheel->MotorTorque = motorTorque;
}

void Wheel::SetSteerAngle(float steerAngle) {
    if (_wheel && !IsDead() && IsSteeringWheel()) _wheel->SteerAngle = SteerPercent * steerAngle;
}

// Stores a target only; OnPhysicsStep moves the real torque towards it. SetHandBrake writes the
// same field, so the later call wins.
void Wheel::SetBrakeTorque(float brakeTorque) { CurrentBrakeTorque = MaxBrakeTorque * brakeTorque; }

void Wheel::SetHandBrake(bool handBrake) { CurrentBrakeTorque = handBrake && HandBrakeWheel ? MaxBrakeTorque : 0.0f; }

void Wheel::ReadPose() {
    if (!_wheel) return;
    _wheel->GetWorldPose(Position, Rotation);
    LocalPosition = Node()->InverseTransformPoint(Position);
}

void Wheel::OnCreated() {
    _vehicle.Reset(Node()->GetComponentInParent<VehicleController>());
    if (!_vehicle) {
        engine::Log::Error("[Wheel] Parents without CarController");
        // Nothing else is set up without a vehicle. A missing physics wheel, by contrast, is only
        // logged, and later methods check for it.
        engine::SceneNode::Destroy(this);
        return;
    }
    _wheel.Reset(Node()->GetComponent<engine::PhysicsWheel>());
    if (_wheel) _wheel->ConfigureVehicleSubsteps(SubstepSpeedThreshold, SubstepsBelow, SubstepsAbove);
    else engine::Log::Error("[Wheel] Without PhysicsWheel");

    LocalPositionOnCreate = Node()->LocalPosition();
    MoveableDO::OnCreated();

    if (WheelView) {
        // SetDamage turns these children step by step, so their original rotations are saved here
        // for RestoreObject.
        for (auto* child : WheelView->Children()) _viewChilds.emplace_back(child, child->LocalRotation());
        _initialParent.Reset(WheelView->Parent());
        _viewLocalPosition = WheelView->LocalPosition();
        _viewLocalRotation = WheelView->LocalRotation();
    }
    SetCurrentGroundConfig(DefaultGroundConfig());
    _resetConnection = _vehicle->AfterResetVehicleAction.AddListener([this] { OnResetAction(); });

    ReadPose();
    if (_wheel)
        SuspensionPos = wheelrules::SuspensionPos(LocalPosition.y, _wheel->Center.y, _wheel->SuspensionDistance);
    // Starting both values equal keeps the initial compression from showing up as a sudden change.
    PrevSuspensionPos = SuspensionPos;
}

void Wheel::OnStart() {
    if (WheelHub) WheelHub->SetParent(Node(), true);
}

void Wheel::OnPhysicsStep() {
    if (!_wheel) return;
    const float dt = engine::Time::FixedDeltaTime();
    ReadPose();

    float temperatureTarget = 0;
    engine::WheelHit hit;
    if (!_wheel->GetGroundHit(hit)) {
        CurrentForwardSlip = CurrentSidewaysSlip = 0;
        ForwardSlipNormalized = SidewaysSlipNormalized = SlipNormalized = 0;
        SetCurrentGroundConfig(DefaultGroundConfig());
        // Airborne counts as fully extended, so landing at 0.4 compression reports a
        // SuspensionPosDiff of 0.4 in that step.
        SuspensionPos = PrevSuspensionPos = SuspensionPosDiff = 0;
        _hasHit = false;
    } else {
        _hit = hit;
        _hasHit = true;
        CurrentForwardSlip = wheelrules::SmoothSlip(CurrentForwardSlip, hit.ForwardSlip);
        CurrentSidewaysSlip = wheelrules::SmoothSlip(CurrentSidewaysSlip, hit.SidewaysSlip);
        HitPoint = hit.Point;

        ForwardSlipNormalized = wheelrules::NormalizeSlip(CurrentForwardSlip, _wheel->ForwardFriction.ExtremumSlip);
        SidewaysSlipNormalized = wheelrules::NormalizeSlip(CurrentSidewaysSlip, _wheel->SidewaysFriction.ExtremumSlip);
        SlipNormalized = std::max(ForwardSlipNormalized, SidewaysSlipNormalized);

        IGroundEntity* entity = hit.Collider ? GroundDetection::GetGroundEntity(hit.Collider->Node()) : nullptr;
        GroundConfigPtr config = entity ? entity->GetGroundConfig(hit.Point) : DefaultGroundConfig();

        // Uses the slips just smoothed above. At 0.1 per second, a cold wheel needs ten seconds of
        // slipping to reach 1.
        temperatureTarget = HasForwardSlip() || HasSideSlip() ? 1.0f : 0.0f;
        SetCurrentGroundConfig(std::move(config));

        PrevSuspensionPos = SuspensionPos;
        SuspensionPos = wheelrules::SuspensionPos(LocalPosition.y, _wheel->Center.y, _wheel->SuspensionDistance);
        SuspensionPosDiff = SuspensionPos - PrevSuspensionPos;
    }

    WheelTemperature = engine::math::MoveTowards(WheelTemperature, temperatureTarget, TemperatureChangeSpeed * dt);

    _wheel->ForwardFriction.Stiffness = GroundStiffness;
    // Forward slip costs side grip: at 1.5 times the peak the factor is 0.3 + 0.7 × 0.5 = 0.65.
    _wheel->SidewaysFriction.Stiffness = GroundStiffness * wheelrules::SidewaysStiffnessFactor(ForwardSlipNormalized);

    // With target 1000, BrakeSpeed 2 and a 0.02 s step, torque goes 0, 40, 78.4, closing 4% of the
    // remaining gap each step.
    _wheel->BrakeTorque = wheelrules::BrakeTorqueStep(_wheel->BrakeTorque, CurrentBrakeTorque, BrakeSpeed, dt);

    if (IsGrounded() && AntiRollWheel) {
        engine::RigidBody* body = _vehicle ? _vehicle->RB() : nullptr;
        if (body) {
            // The more compressed side is pushed up. Positions 0.7 and 0.5 with AntiRollBar 1 and
            // mass 1000 give 600; the partner computes its own -600 if it links back and is
            // grounded.
            float force = (SuspensionPos - AntiRollWheel->SuspensionPos) * AntiRollBar * 3.0f * body->Mass();
            body->AddForceAtPosition(Node()->Up() * force, Node()->Position());
        }
    }
}

void Wheel::OnAfterFrame() {
    if (!_vehicle || !_vehicle->VehicleIsVisible()) return;
    ApplyVisuals();
}

void Wheel::ApplyVisuals() {
    if (!_wheel || !WheelView) return;
    ReadPose();
    WheelView->SetLocalPosition(glm::mix(WheelView->LocalPosition(), LocalPosition, 0.3f));
    CurrentRotateAngle += _wheel->Rpm() * engine::Time::DeltaTime() * 6.28f;

    float camber;
    if (!DependentSuspension || !AntiRollWheel) {
        camber = wheelrules::IndependentCamber(SuspensionPos, MaxSuspensionWheelAngle, Node()->LocalPosition().x < 0);
    } else {
        const Wheel* other = AntiRollWheel.Get();
        bool thisIsRight = Node()->LocalPosition().x >= other->Node()->LocalPosition().x;
        const Wheel* right = thisIsRight ? this : other;
        const Wheel* left = thisIsRight ? other : this;
        // Both wheels of the axle get the same tilt: right 0.8, left 0.4 and a 10 degree maximum
        // give 2 degrees.
        camber = wheelrules::AxleCamber(right->SuspensionPos, left->SuspensionPos, MaxSuspensionWheelAngle);
    }

    engine::Quat steer = engine::math::AngleAxis(_wheel->SteerAngle, engine::math::Up);
    engine::Quat rotation = engine::math::AngleAxis(camber, engine::math::Forward) * steer;
    // Applied right to left: spin, then steer, then camber, so the wheel keeps spinning about its
    // own axle while turned. The hub gets the steering alone.
    WheelView->SetLocalRotation(rotation * engine::math::AngleAxis(CurrentRotateAngle, engine::math::Right));

    if (WheelHub) {
        // Done once, and only for nodes named RL or FL, so renaming them drops the offset. The
        // extra parent takes the hub's pose before it shifts, and the hub moves with it.
        if (!_hubParentChecked) {
            _hubParentChecked = true;
            const std::string& name = Node()->Name;
            if (name == "RL" || name == "FL") {
                auto* hubParent = engine::SceneNode::Create("Wheel Hub Parent", WheelHub->Parent());
                hubParent->SetPositionAndRotation(WheelHub->Position(), WheelHub->Rotation());
                WheelHub->SetParent(hubParent, true);
                _hubLocalPosition = WheelHub->LocalPosition();
                _hubLocalEuler = WheelHub->LocalEulerAngles();
                hubParent->SetLocalPosition(engine::Vec3(0.16f, 0, 0));
                _wheelHubParent.Reset(hubParent);
            }
        }
        WheelHub->SetLocalPosition(WheelView->LocalPosition());
        WheelHub->SetLocalRotation(steer);
    }
}

void Wheel::SetDamage(float damage) {
    // Taken before the base class applies the hit. With 5 degrees maximum and InitHealth 100, a
    // clamped damage of 20 adds 1 degree, and repeated hits add up.
    float clamped = GetClampedDamage(damage);
    MoveableDO::SetDamage(damage);
    if (!WheelView || InitHealth <= 0) return;
    float angle = MaxVisualDamageAngle * clamped / InitHealth;
    for (auto& [child, rotation] : _viewChilds)
        if (child) child->Rotate(engine::math::Up, angle, engine::Space::Self);
}

void Wheel::DoDeath() {
    MoveableDO::DoDeath();
    CurrentForwardSlip = CurrentSidewaysSlip = SlipNormalized = 0;
    _hit = engine::WheelHit{};
    _hasHit = false;
    SetEnabled(false);
    if (_wheel) {
        _wheel->MotorTorque = 0;
        _wheel->BrakeTorque = 0;
        _wheel->SteerAngle = 0;
        _wheel->SetEnabled(false);
    }
    if (WheelView) {
        // The view leaves the car with its world pose kept, then gains a collider and a body so
        // that it moves on its own. The hub goes along as its child.
        WheelView->SetParent(nullptr, true);
        if (auto* collider = WheelView->GetComponentInChildren<engine::Collider>(true)) collider->SetEnabled(true);
        auto* body = WheelView->AddComponent<engine::RigidBody>();
        body->SetMass(_wheel ? _wheel->Mass : 20.0f);
        if (WheelHub) WheelHub->SetParent(WheelView.Get(), true);
    }
    if (QuestSystem* quests = QuestSystem::Instance()) quests->LogEvent(MissionInfo::ActionType::LoseWheel, 1);
}

void Wheel::RestoreObject() {
    MoveableDO::RestoreObject();
    for (auto& [child, rotation] : _viewChilds)
        if (child) child->SetLocalRotation(rotation);
    SetEnabled(true);
    if (_wheel) {
        _wheel->SetEnabled(true);
        _wheel->ConfigureVehicleSubsteps(SubstepSpeedThreshold, SubstepsBelow, SubstepsAbove);
    }
    if (WheelView) {
        // A wheel that was damaged but never torn off still has its first parent, so its pose is
        // left alone.
        if (_initialParent && WheelView->Parent() != _initialParent.Get()) {
            WheelView->SetParent(_initialParent.Get(), false);
            WheelView->SetLocalPosition(_viewLocalPosition);
            WheelView->SetLocalRotation(_viewLocalRotation);
        }
        if (WheelHub) {
            if (_wheelHubParent) {
                WheelHub->SetParent(_wheelHubParent.Get(), false);
                WheelHub->SetLocalPosition(_hubLocalPosition);
                WheelHub->SetLocalEulerAngles(_hubLocalEuler);
            } else {
                // No local pose is restored in this case, because ApplyVisuals rewrites the hub's
                // pose on each visible frame.
                WheelHub->SetParent(Node(), true);
            }
        }
        if (auto* collider = WheelView->GetComponentInChildren<engine::Collider>(true)) collider->SetEnabled(false);
        if (auto* body = WheelView->GetComponent<engine::RigidBody>()) engine::SceneNode::Destroy(body);
    }
}

void Wheel::OnResetAction() {
    // Smoothing mixes in the previous slip, so old values would otherwise carry over past the
    // reset. Temperature and spin angle are kept.
    CurrentForwardSlip = CurrentSidewaysSlip = SlipNormalized = 0;
    SetCurrentGroundConfig(DefaultGroundConfig());
}

}  // namespace game
