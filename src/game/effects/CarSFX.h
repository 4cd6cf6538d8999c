#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/effects/VehicleSFX.h"

namespace game {

class CarController;
class RagdollDriver;

/// An engine's sound as data: when a car names no engine clips, its three loops are synthesised
/// from these numbers (see content/audio/EngineVoice.h for what each does).
struct EngineSoundCharacter {
    int Cylinders = 0;  ///< 0: use the clip fields only
    float VoiceRpm = 3200;
    float Rumble = 0.3f;
    float Roughness = 0.15f;
    float Brightness = 0.5f;
    float Rasp = 0.3f;
    int Seed = 1;
};

/// A car's sound: the vehicle sounds plus up to three cross-faded engine loops by engine speed,
/// start and stop, turbo whine and blow-off, boost, backfire pops and the wind at speed.
class CarSFX : public VehicleSFX {
public:
    engine::Ref<engine::AudioSource> EngineSourceRef;
    ClipPtr StartEngineClip, StopEngineClip;
    ClipPtr LowEngineClip, MediumEngineClip, HighEngineClip;
    EngineSoundCharacter EngineCharacter;
    float MinEnginePitch = 0.5f, MaxEnginePitch = 1.5f;
    engine::Ref<engine::AudioSource> TurboSource;
    ClipPtr TurboBlowOffClip;
    float MaxBlowOffVolume = 0.5f;
    float MinTimeBetweenBlowOffSounds = 1;  ///< s of real time
    float MaxTurboVolume = 0.5f;
    float MinTurboPith = 0.5f, MaxTurboPith = 1.5f;
    engine::Ref<engine::AudioSource> BoostSource;
    std::vector<ClipPtr> BackFireClips;
    engine::Ref<engine::AudioSource> SpeedWindSource;
    float WindSoundStartSpeed = 20, WindSoundMaxSpeed = 100;  ///< m/s
    float WindSoundStartPitch = 0.4f, WindSoundMaxPitch = 1.5f;

    // Run time.
    engine::Ref<CarController> Car;
    double LastBlowOffTime = 0;
    std::vector<float> EngineSourcesRanges{1};
    std::vector<engine::Ref<engine::AudioSource>> EngineSources;

    void OnStart() override;
    /// After a respawn: boost and turbo follow the car again, or stop.
    virtual void Restart();
    void StartEngine(float startDellay);
    void StopEngine();
    void OnBackFire();

private:
    void SetUpEngine();
    void RefreshEngineSound();
    void RefreshTurboSound();
    void RefreshBoostSound();
    void RefreshWindSound();
    void SetUpBoostAndTurbo();
    bool BoostActive() const;
    bool TurboActive() const;
    engine::Ref<RagdollDriver> _driver;
    engine::ScopedConnection _backFire, _startEngine, _stopEngine;
    engine::ScopedConnection _boostAction, _turboAction;
};

}  // namespace game
