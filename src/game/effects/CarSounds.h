#pragma once
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class AudioSource;
}

namespace game {

class CarController;

/// The car's own sound: an engine loop pitched by rpm, tyre roll by speed, a skid by slip, and an
/// impact on hard contacts. Sits on the car's root beside the CarController.
class CarSounds : public engine::SceneScript {
public:
    std::string EngineClip = "sounds/EngineLoop";
    std::string RollClip = "sounds/TyreRoll";
    std::string SkidClip = "sounds/TyreSkid";
    std::string ImpactClip = "sounds/Impact";
    float EngineVolume = 0.55f;
    float MinEnginePitch = 0.6f;  ///< at idle
    float MaxEnginePitch = 2.6f;  ///< at the rev limit
    float RollVolumePerMps = 0.02f;
    float SkidSlipStart = 0.6f;   ///< normalised wheel slip where the squeal starts
    float ImpactForFullVolume = 20000;  ///< N, contact force heard at full volume

    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    engine::AudioSource* MakeLoop(const std::string& name, const std::string& clip);
    engine::Ref<CarController> _car;
    engine::Ref<engine::AudioSource> _engine, _roll, _skid, _impact;
    engine::ScopedConnection _collision;
};

}  // namespace game
