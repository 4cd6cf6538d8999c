/*
 * Gives a car its engine, tyre roll, skid and impact sounds, each on a child node of its own. The
 * three loops are created once, start silent and keep playing; OnFrame only moves their volume and
 * pitch with revs, throttle, wheel slip and speed. Impacts bypass the frame update and play as
 * one-shots from the car's collision event.
 */
#include "game/effects/CarSounds.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

namespace {
std::shared_ptr<engine::AudioClip> Clip(const std::string& key) {
    auto clip = engine::AssetDatabase::Load<engine::AudioClip>(key);
    return clip ? clip.Value() : nullptr;  // a missing clip just stays silent
}
}  // namespace

engine::AudioSource* CarSounds::MakeLoop(const std::string& name, const std::string& clip) {
    engine::SceneNode* n = engine::SceneNode::Create(name, Node());
    auto* src = n->AddComponent<engine::AudioSource>();
    src->Clip = Clip(clip);
    src->Loop = true;
    src->SpatialBlend = 1;
    src->MinDistance = 4;
    src->Volume = 0;
    // A missing clip still yields a source, so the caller gets a valid object that simply never
    // starts.
    if (src->Clip) src->Play();
    return src;
}

void CarSounds::OnCreated() {
    _car.Reset(Node()->GetComponent<CarController>());
    _engine.Reset(MakeLoop("Engine Sound", EngineClip));
    _roll.Reset(MakeLoop("Tyre Roll Sound", RollClip));
    _skid.Reset(MakeLoop("Tyre Skid Sound", SkidClip));
    engine::SceneNode* n = engine::SceneNode::Create("Impact Sound", Node());
    _impact.Reset(n->AddComponent<engine::AudioSource>());
    _impact->SpatialBlend = 1;
    _impact->MinDistance = 6;
    auto impact = Clip(ImpactClip);
    if (_car && impact) {
        // The handler captures copies instead of this and checks the source before use.
        // ImpactForFullVolume is therefore read once, and later changes do not reach it.
        engine::Ref<engine::AudioSource> src = _impact;
        float full = ImpactForFullVolume;
        _collision = _car->CollisionAction.AddListener(
            [src, impact, full](VehicleController*, const engine::Collision& c) {
                if (!src) return;
                // Impulse divided by the physics step is the average force: 100 over a 0.02 s step
                // gives 5000, which is volume 0.25 if full volume needs 20000. The 0.15 floor
                // keeps light touches audible.
                float force = glm::length(c.Impulse) / engine::Time::FixedDeltaTime();
                src->PlayOneShot(impact, engine::math::Clamp(force / full, 0.15f, 1.0f));
            });
    }
}

void CarSounds::OnDestroyed() { _collision.Disconnect(); }

void CarSounds::OnFrame() {
    CarController* car = _car.Get();
    if (!car) return;
    if (_engine) {
        // The floor of 1 avoids dividing by zero when MaxRPM is 0.
        float limit = std::max(car->Engine.MaxRPM, 1.0f);
        float t = engine::math::Clamp01(car->EngineRPM / limit);
        _engine->Pitch = engine::math::LerpUnclamped(MinEnginePitch, MaxEnginePitch, t);
        float throttle = engine::math::Clamp01(car->CurrentAcceleration);
        // A running engine keeps 55% of EngineVolume with the throttle closed; half throttle gives
        // 77.5%.
        _engine->Volume = car->EngineIsOn ? EngineVolume * (0.55f + 0.45f * throttle) : 0.0f;
    }
    float slip = 0;
    bool grounded = false;
    // The worst slip among wheels on the ground decides. Wheels in the air are left out, so a jump
    // silences both roll and skid.
    for (auto& w : car->Wheels)
        if (w && w->IsGrounded()) {
            grounded = true;
            slip = std::max(slip, w->SlipNormalized);
        }
    float speed = std::fabs(car->CurrentSpeed);
    if (_roll) {
        _roll->Volume = grounded ? engine::math::Clamp01(speed * RollVolumePerMps) : 0.0f;
        // The pitch runs from 0.8 at rest through 1.1 at speed 20 to 1.4 at 40 and above.
        _roll->Pitch = 0.8f + engine::math::Clamp01(speed / 40.0f) * 0.6f;
    }
    if (_skid) {
        float s = grounded ? engine::math::InverseLerp(SkidSlipStart, SkidSlipStart + 1.0f, slip) : 0.0f;
        // The speed factor fades the skid out below speed 3, so wheels slipping on a standing car
        // make no sound.
        _skid->Volume = s * engine::math::Clamp01(speed / 3.0f) * 0.8f;
    }
}

}  // namespace game
