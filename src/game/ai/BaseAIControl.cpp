/*
 * Supplies what the AI drivers share: setup, boost zones, bend speed and steering formulas, and
 * recovery when stuck. BaseSetup must succeed first, since it finds the car and copies the tuning
 * the formulas read. In a physics step a driver calls BackingUpStep before choosing controls and
 * StuckCheck after, because the second judges the pedals just set. Both share ReverseTimer and the
 * Reverse flag.
 */
#include "game/ai/BaseAIControl.h"

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/SceneNode.h"
#include "game/ai/AITrigger.h"
#include "game/frame/Settings.h"
#include "game/vehicle/CarController.h"

namespace game {

BaseAIControl::BaseAIControl() = default;

// At most one pedal is non-zero afterwards: -0.4 gives Acceleration 0 and BrakeReverse 0.4.
// StuckCheck can therefore add the two to get the pressed amount.
void BaseAIControl::SetVertical(float v) {
    Acceleration = std::max(v, 0.0f);
    BrakeReverse = std::max(-v, 0.0f);
}

bool BaseAIControl::BaseSetup() {
    // The seed depends only on the name, so cars with equal node names start from the same seed.
    _random.Seed(std::hash<std::string>{}(Node()->Name) ^ 0x5a17c0deull);
    Car.Reset(Node()->GetComponent<CarController>());
    if (!Car) {
        engine::Log::Error("CarController not found");
        SetEnabled(false);
        return false;
    }
    Car->SetCarControl(this);
    // The remainder keeps the shift inside 32 bits, where a larger one would be undefined: layer
    // 35 gives bit 3.
    AiDetectionMask = 1u << (static_cast<unsigned>(B::GameSettings().LayerForAiDetection.value) % 32u);
    if (!AIConfigAsset) {
        engine::Log::Error("AIConfigAsset is Null");
        return true;  // the driver runs on the default tuning
    }
    // A copy, so later edits to the asset do not reach a driver that is already set up.
    BaseAIConfig = AIConfigAsset->AIConfig;
    return true;
}

void BaseAIControl::OnStart() { BaseSetup(); }

void BaseAIControl::ChangeActiveTrigger(AITrigger* zone) {
    // The old zone's boost ends before the new draw, so moving straight from one zone to another
    // leaves the decision to the new zone alone.
    if (ActiveTrigger && Boost && ActiveTrigger->BoostProbability > 0) Boost = false;
    ActiveTrigger.Reset(zone);
    // Starts at 1 for the shape whose entry made the zone active.
    _activeTriggerShapes = zone ? 1 : 0;
    if (zone && zone->BoostProbability > 0 && _random.Value() < zone->BoostProbability) Boost = true;
}

void BaseAIControl::OnTriggerEnter(engine::Collider& other) {
    auto* zone = other.Node() ? other.Node()->GetComponent<AITrigger>() : nullptr;
    if (!zone) return;
    // Each of the car's shapes reports its own entry; the zone stays active until the last one leaves.
    if (zone == ActiveTrigger.Get()) {
        ++_activeTriggerShapes;
        return;
    }
    ChangeActiveTrigger(zone);
}

void BaseAIControl::OnTriggerExit(engine::Collider& other) {
    auto* zone = other.Node() ? other.Node()->GetComponent<AITrigger>() : nullptr;
    // Exits from a zone that another one has since replaced are ignored, or they would lower the
    // new zone's count.
    if (!zone || zone != ActiveTrigger.Get()) return;
    if (--_activeTriggerShapes <= 0) ChangeActiveTrigger(nullptr);
}

float BaseAIControl::BendSpeed(float angle, float limit) const {
    const auto& c = BaseAIConfig;
    // With MinSpeed 5, limit 25 and factor 30, an angle of 15 gives k 0.5 and speed 15, 30 gives
    // 5, and 60 gives 25 again. A factor of 0 would divide by zero, so it means no slowing for
    // bends.
    float k = c.LookAngleSppedFactor != 0 ? std::min(1.0f, std::fabs(1.0f - std::fabs(angle) / c.LookAngleSppedFactor)) : 1.0f;
    float v = c.MinSpeed + (limit - c.MinSpeed) * k;
    return engine::math::Clamp(v, c.MinSpeed, std::max(c.MinSpeed, c.MaxSpeed));
}

float BaseAIControl::AngleTo(const engine::Vec3& worldPoint) const {
    engine::Vec3 local = engine::math::Flatten(Node()->InverseTransformPoint(worldPoint));
    if (glm::dot(local, local) < 1e-30f) return 0;
    return engine::math::SignedAngle(engine::math::Forward, local, engine::math::Up);
}

float BaseAIControl::SteerToward(const engine::Vec3& worldPoint) const {
    float maxSteer = Car ? Car->Steer.MaxSteerAngle : 25.0f;
    if (maxSteer <= 0) return 0;
    // With multiplier 1 and a 25 degree maximum, a point 10 degrees to the right gives 0.4 and one
    // at 40 degrees is cut to 1.
    return engine::math::Clamp(BaseAIConfig.SetSteerAngleMultiplayer * AngleTo(worldPoint) / maxSteer, -1.0f, 1.0f);
}

bool BaseAIControl::BackingUpStep(float dt) {
    if (!Reverse) return false;
    ReverseTimer += dt;
    if (ReverseTimer >= BaseAIConfig.ReverseTime) {
        LastReverseTime = engine::Time::GameTime();
        ReverseTimer = 0;
        Reverse = false;
    }
    // Also true on the step that ends the manoeuvre, so the driver picks new controls one step
    // later.
    return true;
}

bool BaseAIControl::StuckCheck(float dt, bool fullReverse) {
    const float s = Car ? Car->CurrentSpeed : 0.0f;
    if (!(std::fabs(s) < 1 && Acceleration + BrakeReverse > 0.1f)) {
        ReverseTimer = 0;
        return false;
    }
    if (ReverseTimer < BaseAIConfig.ReverseWaitTime) {
        ReverseTimer += dt;
        return true;
    }
    if (engine::Time::GameTime() - LastReverseTime > BaseAIConfig.BetweenReverseTimeForReset) {
        // Opposite lock while rolling backwards keeps turning the nose the way the driver was
        // steering.
        Horizontal = -Horizontal;
        // Must read Acceleration before the next line clears it.
        BrakeReverse = fullReverse ? 1.0f : Acceleration + BrakeReverse;
        Acceleration = 0;
        ReverseTimer = 0;
        Reverse = true;
        return true;
    }
    Horizontal = Acceleration = BrakeReverse = 0;
    // Cleared here, or the car would be lifted again on every following step while it settles.
    ReverseTimer = 0;
    ++Resets;
    if (Car) Car->ResetVehicle();
    return true;
}

void BaseAIControl::OnFrame() {
    if (!engine::DebugDraw::Enabled() || !Car || !Enabled()) return;
    const engine::Vec3 lift(0, 0.5f, 0);
    engine::Vec3 car = Node()->Position() + lift;
    engine::DebugDraw::Line(car, TargetPoint.Position + lift, {0.3f, 1.0f, 0.3f, 1.0f});
    engine::DebugDraw::Point(TargetPoint.Position + lift, 5, {0.3f, 1.0f, 0.3f, 1.0f});
    engine::DebugDraw::Line(car, TurnPredictionPoint.Position + lift, {1.0f, 0.4f, 0.9f, 0.8f});
    engine::DebugDraw::Point(TurnPredictionPoint.Position + lift, 5, {1.0f, 0.4f, 0.9f, 1.0f});
    // Adding 0.5 before the cast rounds to the nearest km/h: 9.9 m/s is 35.64 and shows as 36.
    std::string label = Node()->Name + " " + DriverKind() + ": " + std::to_string(static_cast<int>(TargetSpeed * 3.6f + 0.5f)) +
                        " / " + std::to_string(static_cast<int>(Car->CurrentSpeed * 3.6f + 0.5f)) + " km/h";
    if (Reverse) label += " (backing up)";
    engine::DebugDraw::Text(Node()->Position() + engine::Vec3(0, 2.4f, 0), label, {1, 1, 1, 1});
}

}  // namespace game
