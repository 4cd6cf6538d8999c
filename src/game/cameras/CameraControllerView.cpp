// The driving camera's frame update: orbit, heading, horizon, field of view, obstacles,
// push-back and shake.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/vehicle/CarController.h"
#include "game/player/CarControllerInput.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::Quat;
using engine::SceneNode;
using engine::Vec3;
namespace math = engine::math;

namespace {
constexpr Quat Identity{1, 0, 0, 0};

// Zero without a body makes the callers' speed tests take their standing-still branches.
Vec3 CarVelocity(const CarController& car) { return car.RB() ? car.RB()->Velocity() : Vec3(0); }
}  // namespace

// The order matters: the root is turned and moved before the obstacle check, which casts from its
// position. The shake comes last, so its new offset reaches the camera with the next placement.
void CameraController::OnAfterFrame() {
    CarController* car = Car.Get();
    CameraPreset* preset = ActivePreset();
    // The helpers below use the car, the preset and the rig nodes without testing them again, so
    // they rely on this guard.
    if (!car || !preset || !HorizontalRotation || !VerticalRotation || !CameraParentNode) return;
    SceneNode* root = Node();

    if (preset->EnableRotation) {
        UpdateOrbitInput();
        TurnRoot();
    } else {
        // With rotation disabled the root eases to the world axes and does not turn with the car,
        // while the zeroed targets let any orbit die away.
        TargetHorizontalRotation = 0;
        TargetVerticalRotation = 0;
        root->SetRotation(math::Slerp(root->Rotation(), Identity, preset->SetRotationSpeed * engine::Time::DeltaTime()));
    }
    TurnOrbitNodes();

    // Full effect comes at 100 m/s; 25 m/s gives 0.25. The share drives both the forward lead and
    // the widening of the view.
    float speedShare = math::Clamp01(car->CurrentSpeed / 100.0f);
    Vec3 position = TargetPoint();
    if (preset->VelocityMultiplier > 0) position += car->Node()->Forward() * (speedShare * preset->VelocityMultiplier);
    root->SetPosition(position);

    UpdateFieldOfView(speedShare);
    // A running glide does both jobs itself. Push-back is skipped at a wall, as it could shift the
    // camera off the place the check has just found.
    if (!SoftMoveRunning() && !CheckObstacles()) ApplyGForceOffset();
    UpdateShake();
}

void CameraController::UpdateOrbitInput() {
    CarController* car = Car.Get();
    const CameraPreset* preset = ActivePreset();
    Vec3 horizontalVelocity = math::Flatten(CarVelocity(*car));

    engine::Vec2 delta(0);
    if (UserControl) {
        delta = UserControl->ViewDelta;
        ManualRotation = UserControl->ManualCameraRotation;
    }

    if (ManualRotation) {
        // A new drag starts from straight ahead, not from an automatic angle such as the 180
        // degrees of reversing.
        if (TimerAfterMouseMove <= 0) {
            TargetHorizontalRotation = 0;
            TargetVerticalRotation = 0;
        }
        TargetHorizontalRotation += delta.x;
        TargetVerticalRotation = math::Clamp(TargetVerticalRotation - delta.y, preset->MinVerticalAngle,
                                             preset->MaxVerticalAngle);
        // Refilled on each frame of dragging, so the hold is counted from the last one.
        TimerAfterMouseMove = DellayAfterMouseMove;
    } else if (TimerAfterMouseMove > 0) {
        // The chosen view holds while the car stands.
        if (car->CurrentSpeed > 1) TimerAfterMouseMove -= engine::Time::DeltaTime();
    } else {
        UpdateAutomaticView(horizontalVelocity);
    }
}

void CameraController::UpdateAutomaticView(const Vec3& horizontalVelocity) {
    CarController* car = Car.Get();
    const CameraPreset* preset = ActivePreset();
    TargetVerticalRotation = 0;
    bool grounded = car->VehicleIsGrounded;
    // The limit is a squared speed, so it equals about 0.32 m/s. Standing cars and airborne ones
    // get the straight view.
    if (glm::dot(horizontalVelocity, horizontalVelocity) <= 0.1f || !grounded) {
        TargetHorizontalRotation = 0;
    } else if (car->CurrentGear < 0) {
        // A driver seated right of the centre line looks back over the other shoulder.
        bool seatOnRight = preset->IsFirstPerson && car->FirstPersonCameraPos &&
                           car->Node()->InverseTransformPoint(car->FirstPersonCameraPos->Position()).x > 0;
        // Both signs mean the same heading, but the cockpit view clamps the angle: with a limit of
        // 120 they become -120 and 120, so the sign picks the shoulder.
        TargetHorizontalRotation = seatOnRight ? -180.0f : 180.0f;
    } else if (car->CurrentSpeed > 1) {
        // Half the slide angle up to 90°, then blending to the full angle when moving straight back.
        float angle = car->VelocityAngle;
        // With a multiplier of 0.5, a slide of 60 degrees turns the view by 30. At 135 full is
        // 0.5, halfway between 67.5 and 135, which gives 101.25; at 180 the view turns fully. At 1
        // m/s or less the earlier target is kept.
        float full = math::Clamp01((std::fabs(angle) - 90.0f) / 90.0f);
        float partial = angle * preset->AdditionalRotationMultiplier;
        TargetHorizontalRotation = math::LerpUnclamped(partial, angle, full);
    }
}

// Averages the ground normals under the wheels that touch, so one wheel on a kerb tilts the view
// less than a real slope. With no wheel down the horizon is level.
Vec3 CameraController::SlopeUp() const {
    CarController* car = Car.Get();
    Vec3 sum(0);
    int grounded = 0;
    for (auto& wheel : car->Wheels) {
        if (!wheel || !wheel->IsGrounded()) continue;
        sum += wheel->GetHit().Normal;
        ++grounded;
    }
    if (grounded == 0) return math::Up;
    Vec3 normal = math::Normalized(sum);
    // A unit normal scores 1 here; contacts whose normals cancel out leave no direction to follow.
    if (glm::dot(normal, normal) < 0.25f) return math::Up;
    float angle = math::Angle(math::Up, normal);
    // Level horizon below 30°, fully following the ground from 90°.
    float follow = math::Clamp01((angle - 30.0f) / 60.0f);
    if (follow <= 0) return math::Up;
    Vec3 axis = glm::cross(math::Up, normal);
    if (glm::length(axis) < 1e-6f) return normal;  // upside down: nothing between to blend through
    // Only part of the slope is applied: 60 degrees gives a follow of 0.5 and so a tilt of 30, and
    // 45 degrees gives 0.25 and 11.25.
    return math::AngleAxis(angle * follow, glm::normalize(axis)) * math::Up;
}

// Picks one heading by priority: the seat's rotation, the car's flat yaw, the direction of flight,
// and otherwise the nose with the ground's tilt. The root then turns a share of the way towards
// it.
void CameraController::TurnRoot() {
    CarController* car = Car.Get();
    const CameraPreset* preset = ActivePreset();
    SceneNode* root = Node();
    SceneNode* carNode = car->Node();
    Vec3 velocity = CarVelocity(*car);
    Vec3 horizontalVelocity = math::Flatten(velocity);

    // Starting from the current rotation means that a case which finds no usable heading holds the
    // view still.
    Quat target = root->Rotation();
    if (preset->IsFirstPerson && car->FirstPersonCameraPos) {
        target = car->FirstPersonCameraPos->Rotation();
    } else if (preset->OnlyYRotation) {
        Vec3 heading = math::Flatten(carNode->Forward());
        if (glm::dot(heading, heading) > 1e-6f) target = math::LookRotation(heading, math::Up);  // nose straight up: hold
    } else if (!car->VehicleIsGrounded && car->CurrentSpeed > 1 &&
               glm::dot(horizontalVelocity, horizontalVelocity) > 0.1f) {
        // The full velocity lets the view pitch with a jump. The test on the horizontal part
        // excludes a vertical fall, which has no heading and would run parallel to the up vector.
        target = math::LookRotation(velocity, math::Up);
    } else {
        target = math::LookRotation(carNode->Forward(), SlopeUp());
    }
    root->SetRotation(math::Slerp(root->Rotation(), target, preset->SetRotationSpeed * engine::Time::DeltaTime()));
}

void CameraController::TurnOrbitNodes() {
    const CameraPreset* preset = ActivePreset();
    // Unscaled, so orbiting also works in slow motion.
    float step = math::Clamp01(preset->SetRotationSpeed * engine::Time::UnscaledDeltaTime());
    if (!preset->IsFirstPerson) {
        HorizontalRotation->SetLocalRotation(
            math::Slerp(HorizontalRotation->LocalRotation(), math::Euler(0, TargetHorizontalRotation, 0), step));
    } else {
        // Blended as an angle, not as a rotation: going from -120 to 120 has to pass through 0,
        // straight ahead, whereas a slerp would take the shorter way through the back of the head.
        float limit = std::fabs(preset->LookingBackLimitAngle);
        LimitedHorizontalRotation =
            math::Lerp(LimitedHorizontalRotation, math::Clamp(TargetHorizontalRotation, -limit, limit), step);
        HorizontalRotation->SetLocalRotation(math::AngleAxis(LimitedHorizontalRotation, math::Up));
        // The head leans out when looking back.
        float lean = limit > 0 ? preset->LookingBackXOffset * LimitedHorizontalRotation / limit : 0.0f;
        // The shift follows the head's turn and its sign: an offset of 0.4 m, a limit of 120 and a
        // turn of -60 give -0.2 m. A limit of 0 gives no lean and avoids the division.
        HorizontalRotation->SetLocalPosition(Vec3(lean, 0, 0));
    }
    VerticalRotation->SetLocalRotation(
        math::Slerp(VerticalRotation->LocalRotation(), math::Euler(TargetVerticalRotation, 0, 0), step));
}

void CameraController::UpdateFieldOfView(float speedShare) {
    if (!MainCamera) return;
    CarController* car = Car.Get();
    const CameraPreset* preset = ActivePreset();
    float boost = car->InBoost ? math::Clamp01(car->CurrentAcceleration) : 0.0f;
    // With 60 standard, 75 in boost, half acceleration, a speed share of 0.25 and an offset of 10
    // this is 60 + 7.5 + 2.5 = 70 degrees.
    float target = preset->StandardFOV + (preset->BoostFOV - preset->StandardFOV) * boost +
                   speedShare * preset->SpeedFOVOffset;
    target = math::Clamp(target, 1.0f, 179.0f);  // the camera's valid range
    MainCamera->FieldOfView = math::Lerp(MainCamera->FieldOfView, target,
                                         math::Clamp01(preset->ChangeFovSpeed * engine::Time::DeltaTime()));
}

// Places the camera in either case and returns true only when a wall decided the place. On false
// the node is back at its wanted position, which also wipes the last push-back so that it cannot
// add up over frames.
bool CameraController::CheckObstacles() {
    const CameraPreset* preset = ActivePreset();
    Vec3 wanted = LocalCameraPos + CurrentShakeCameraPos;
    if (!preset || !preset->CheckObstacles) {
        CameraParentNode->SetLocalPosition(wanted);
        return false;
    }
    // The ray aims at where the camera belongs, not where an obstacle put it last frame: from a
    // camera pulled onto the root the direction would vanish and the camera would flicker.
    SceneNode* parent = CameraParentNode->Parent();
    Vec3 rootPosition = Node()->Position();
    Vec3 wantedWorld = parent ? parent->TransformPoint(wanted) : wanted;
    Vec3 direction = math::Normalized(wantedWorld - rootPosition);
    // The ray starts 0.2 m from the root, so its length is cut by as much and it still ends at
    // RayDistance: 6.3 m leaves 6.1.
    float reach = RayDistance - 0.2f;
    // Moving bodies (cars, barrels, the driver) never push the camera; a wall does, unless four of
    // their shapes (the followed car's parts first) stand before it.
    engine::RaycastHit hit;
    // Fails for a direction without length, when the camera belongs on the root, and for a reach
    // used up by the start offset, as in cockpit views.
    if (!(glm::dot(direction, direction) > 0.25f && reach > 0) ||
        !engine::Physics::RaycastFirstStatic(rootPosition + direction * 0.2f, direction, reach, ObstacleMask,
                                             kObstacleRayHits, hit)) {
        CameraParentNode->SetLocalPosition(wanted);
        return false;
    }
    const engine::RaycastHit* chosen = &hit;
    _obstacleHit = hit;
    Vec3 toRoot = rootPosition - chosen->Point;
    float distance = glm::length(toRoot);
    // Steps back from the wall towards the root: a hit 4 m away with a gap of 0.1 puts the camera
    // 3.9 m out. A wall closer than the gap uses the root itself, which avoids passing it and
    // dividing by zero.
    Vec3 place = distance <= DistanceToObstacle ? rootPosition : chosen->Point + toRoot * (DistanceToObstacle / distance);
    CameraParentNode->SetPosition(place);
    return true;
}

void CameraController::ApplyGForceOffset() {
    const CameraPreset* preset = ActivePreset();
    if (!preset || !preset->EnableGForceOffset || !CameraParentNode) return;
    // Falls back under acceleration, surges forward under braking.
    float multiplier = CarSpeedDelta > 0 ? preset->AccelerationGForceMultiplier : preset->BrakeGForceMultiplier;
    Vec3 local = CameraParentNode->LocalPosition();
    // Subtracts from the node's present position, so it may run only once after each placement. A
    // delta of 0.1 with a multiplier of 2 moves the camera back by 0.2 m; a negative delta moves
    // it forward.
    local.z -= CarSpeedDelta * multiplier;
    CameraParentNode->SetLocalPosition(local);
}

void CameraController::UpdateShake() {
    const CameraPreset* preset = ActivePreset();
    if (!preset->EnableShake) {
        // The obstacle check adds this offset to the camera's place, so a leftover from another
        // preset would stay as a constant shift.
        CurrentShakeCameraPos = Vec3(0);
        TargetShakeCameraPos = Vec3(0);
        return;
    }
    float speed = Car.Get()->CurrentSpeed;
    float lo = preset->MinSpeedForStartShake, hi = preset->MaxSpeedForMaxShake;
    float amount;
    if (speed < lo) {
        TargetShakeCameraPos = Vec3(0);
        amount = 1;  // settles back quickly
    } else {
        // Grows from 0 to 1 between the two speeds: with 20 and 60, 30 m/s gives 0.25. Equal or
        // reversed limits give full shake and no division by zero.
        amount = hi > lo ? math::Clamp01((speed - lo) / (hi - lo)) : 1.0f;
        Vec3 gap = TargetShakeCameraPos - CurrentShakeCameraPos;
        // A new random point is drawn only when the last one is reached to within 0.00001 m, so
        // the camera travels between points and does not jump each frame.
        if (glm::dot(gap, gap) < 1e-10f) {
            auto& random = engine::Random::Global();
            float x = preset->ShakeCameraRadius.x, y = preset->ShakeCameraRadius.y;
            TargetShakeCameraPos = Vec3(amount * random.Range(-x, x), amount * random.Range(-y, y), 0.0f);
        }
    }
    // The amount scales the pace as well as the radius, so a slow car shakes both less and more
    // slowly.
    CurrentShakeCameraPos = math::MoveTowards(CurrentShakeCameraPos, TargetShakeCameraPos,
                                              amount * preset->ShakeSpeed * engine::Time::DeltaTime());
}

}  // namespace game
