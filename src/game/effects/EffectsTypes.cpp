/*
 * Describes the sound and effect scripts to the engine's type registry by tying name strings to
 * member pointers. RegisterEffectsTypes is the entry point: it registers the small record types
 * first, then the components, and hands the longer descriptions to the Describe functions above
 * it. The compiler checks the member pointers but not the strings, so a renamed member keeps its
 * old registered name until the string is changed too.
 */
#include "game/effects/EffectsTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/effects/AudioManager.h"
#include "game/effects/CarSFX.h"
#include "game/effects/CarVFX.h"
#include "game/effects/MusicManager.h"

namespace game {

namespace {

void DescribeVehicleSFX(engine::TypeBuilder<VehicleSFX>& t) {
    // The three forces should rise from low to high. VehicleSFX tests the high one first, so with
    // High below Medium the medium clip would be reached only when the high clip is missing.
    t.Field("LowSuspensionForce", &VehicleSFX::LowSuspensionForce);
    t.Field("MediumSuspensionForce", &VehicleSFX::MediumSuspensionForce);
    t.Field("HighSuspensionForce", &VehicleSFX::HighSuspensionForce);
    t.Field("LowSuspensionClip", &VehicleSFX::LowSuspensionClip);
    t.Field("MediumSuspensionClip", &VehicleSFX::MediumSuspensionClip);
    t.Field("HighSuspensionClip", &VehicleSFX::HighSuspensionClip);
    t.Field("MinTimeBetweenSuspensionSounds", &VehicleSFX::MinTimeBetweenSuspensionSounds);
    // Serves as a template: VehicleSFX clones it for each further ground type, and without a
    // usable source here it never sets up the wheel sounds.
    t.Field("WheelsEffectSourceRef", &VehicleSFX::WheelsEffectSourceRef);
    t.Field("GroundSounds", &VehicleSFX::GroundSounds);
    t.Field("MinTimeBetweenCollisions", &VehicleSFX::MinTimeBetweenCollisions);
    // The impact speed that gives full level when no event sets its own, held to 40 at most: with
    // 20, a hit of 10 plays at half level.
    t.Field("DefaultMagnitudeDivider", &VehicleSFX::DefaultMagnitudeDivider);
    t.Field("DefaultCollisionClip", &VehicleSFX::DefaultCollisionClip);
    t.Field("CollisionEvents", &VehicleSFX::CollisionEvents);
    t.Field("FrictionEffectSourceRef", &VehicleSFX::FrictionEffectSourceRef);
    // Seconds a scrape takes to fade out after its last contact. Later contacts restart the count.
    t.Field("PlayFrictionTime", &VehicleSFX::PlayFrictionTime);
    t.Field("DefaultFrictionClip", &VehicleSFX::DefaultFrictionClip);
    t.Field("FrictionEvents", &VehicleSFX::FrictionEvents);
    t.Field("EasyShardsClip", &VehicleSFX::EasyShardsClip);
    t.Field("MediumShardsClip", &VehicleSFX::MediumShardsClip);
    t.Field("HardShardsClip", &VehicleSFX::HardShardsClip);
    t.Field("OtherEffectsSource", &VehicleSFX::OtherEffectsSource);
    // The string repeats the member's spelling, so a lookup by name has to use these same letters.
    t.Operation("AddStudioListiner", &VehicleSFX::AddStudioListiner);
    t.Operation("RemoveStudioListiner", &VehicleSFX::RemoveStudioListiner);
}

void DescribeCarSFX(engine::TypeBuilder<CarSFX>& t) {
    // Names the base type, so the fields and operations of DescribeVehicleSFX are not listed again
    // here.
    t.Base<VehicleSFX>();
    t.Field("EngineSourceRef", &CarSFX::EngineSourceRef);
    t.Field("StartEngineClip", &CarSFX::StartEngineClip);
    t.Field("StopEngineClip", &CarSFX::StopEngineClip);
    t.Field("LowEngineClip", &CarSFX::LowEngineClip);
    t.Field("MediumEngineClip", &CarSFX::MediumEngineClip);
    t.Field("HighEngineClip", &CarSFX::HighEngineClip);
    t.Field("EngineCharacter", &CarSFX::EngineCharacter);
    t.Field("MinEnginePitch", &CarSFX::MinEnginePitch);
    t.Field("MaxEnginePitch", &CarSFX::MaxEnginePitch);
    t.Field("TurboSource", &CarSFX::TurboSource);
    t.Field("TurboBlowOffClip", &CarSFX::TurboBlowOffClip);
    t.Field("MaxBlowOffVolume", &CarSFX::MaxBlowOffVolume);
    t.Field("MinTimeBetweenBlowOffSounds", &CarSFX::MinTimeBetweenBlowOffSounds);
    t.Field("MaxTurboVolume", &CarSFX::MaxTurboVolume);
    // "Pith" is spelled the same way in the string and in the member; changing one does not change
    // the other.
    t.Field("MinTurboPith", &CarSFX::MinTurboPith);
    t.Field("MaxTurboPith", &CarSFX::MaxTurboPith);
    t.Field("BoostSource", &CarSFX::BoostSource);
    t.Field("BackFireClips", &CarSFX::BackFireClips);
    t.Field("SpeedWindSource", &CarSFX::SpeedWindSource);
    t.Field("WindSoundStartSpeed", &CarSFX::WindSoundStartSpeed);
    t.Field("WindSoundMaxSpeed", &CarSFX::WindSoundMaxSpeed);
    t.Field("WindSoundStartPitch", &CarSFX::WindSoundStartPitch);
    t.Field("WindSoundMaxPitch", &CarSFX::WindSoundMaxPitch);
    t.Operation("Restart", &CarSFX::Restart);
    t.Operation("StartEngine", &CarSFX::StartEngine);
    t.Operation("StopEngine", &CarSFX::StopEngine);
    t.Operation("OnBackFire", &CarSFX::OnBackFire);
}

void DescribeVehicleVFX(engine::TypeBuilder<VehicleVFX>& t) {
    t.Field("MinTimeBetweenCollisions", &VehicleVFX::MinTimeBetweenCollisions);
    t.Field("DefaultCollisionParticles", &VehicleVFX::DefaultCollisionParticles);
    t.Field("CollisionParticlesList", &VehicleVFX::CollisionParticlesList);
    t.Field("TrailRef", &VehicleVFX::TrailRef);
    t.Field("MaxTrails", &VehicleVFX::MaxTrails);
    t.Operation("ResetAllTrails", &VehicleVFX::ResetAllTrails);
}

void DescribeCarVFX(engine::TypeBuilder<CarVFX>& t) {
    // Car is public as well but has no entry below, because CarVFX::OnStart fills it from the
    // vehicle it finds.
    t.Base<VehicleVFX>();
    t.Field("ExhaustParticles", &CarVFX::ExhaustParticles);
    t.Field("BackFireParticles", &CarVFX::BackFireParticles);
    t.Field("BoostParticles", &CarVFX::BoostParticles);
    // A smoke may be left empty: CarVFX checks each reference before it shows or hides the node.
    t.Field("EngineHealth75Particles", &CarVFX::EngineHealth75Particles);
    t.Field("EngineHealth50Particles", &CarVFX::EngineHealth50Particles);
    t.Field("EngineHealth25Particles", &CarVFX::EngineHealth25Particles);
}

void DescribeAudioManager(engine::TypeBuilder<AudioManager>& t) {
    // The leading underscore is part of the registered name here and in the music fields below.
    t.Field("_musicSource", &AudioManager::_musicSource);
    t.Field("_maxMusicVolume", &AudioManager::_maxMusicVolume);
    t.Operation("SetSoundVolume", &AudioManager::SetSoundVolume);
    t.Operation("SetMusicVolume", &AudioManager::SetMusicVolume);
}

void DescribeMusicManager(engine::TypeBuilder<MusicManager>& t) {
    // A single track, while the other three are lists from which MusicManager picks at random,
    // avoiding the current piece when there is another choice.
    t.Field("_menuClip", &MusicManager::_menuClip);
    t.Field("_arcadeClips", &MusicManager::_arcadeClips);
    t.Field("_freeModeClips", &MusicManager::_freeModeClips);
    t.Field("_transitionClips", &MusicManager::_transitionClips);
}

}  // namespace

void RegisterEffectsTypes() {
    // One record type serves both CollisionEvents and FrictionEvents, so a change to its fields
    // affects impacts and scrapes alike.
    WP_REGISTER_RECORD(ColissionEvent, "ColissionEvent", [](engine::TypeBuilder<ColissionEvent>& t) {
        t.Field("AudioClip", &ColissionEvent::AudioClip);
        // One bit per layer, 0 to 31: layer 3 matches when the bit of value 8 is set.
        t.Field("CollisionMask", &ColissionEvent::CollisionMask);
        t.Field("MinMagnitudeCollision", &ColissionEvent::MinMagnitudeCollision);
        // The upper bound is exclusive, and 1e30 or more means no limit. For impacts a bounded
        // maximum also becomes the speed divider for the volume.
        t.Field("MaxMagnitudeCollision", &ColissionEvent::MaxMagnitudeCollision);
    });
    // Source, Slip and WheelsCount are left out, since VehicleSFX fills them while it runs.
    WP_REGISTER_RECORD(GroundSound, "GroundSound", [](engine::TypeBuilder<GroundSound>& t) {
        t.Field("GroundType", &GroundSound::GroundType);
        t.Field("IdleGroundClip", &GroundSound::IdleGroundClip);
        t.Field("SlipGroundClip", &GroundSound::SlipGroundClip);
    });
    WP_REGISTER_RECORD(EngineSoundCharacter, "EngineSoundCharacter", [](engine::TypeBuilder<EngineSoundCharacter>& t) {
        t.Field("Cylinders", &EngineSoundCharacter::Cylinders);
        t.Field("VoiceRpm", &EngineSoundCharacter::VoiceRpm);
        t.Field("Rumble", &EngineSoundCharacter::Rumble);
        t.Field("Roughness", &EngineSoundCharacter::Roughness);
        t.Field("Brightness", &EngineSoundCharacter::Brightness);
        t.Field("Rasp", &EngineSoundCharacter::Rasp);
        t.Field("Seed", &EngineSoundCharacter::Seed);
    });
    WP_REGISTER_RECORD(CollissionParticles, "CollissionParticles", [](engine::TypeBuilder<CollissionParticles>& t) {
        t.Field("Particles", &CollissionParticles::Particles);
        t.Field("CollisionLayer", &CollissionParticles::CollisionLayer);
        t.Field("MinMagnitudeCollision", &CollissionParticles::MinMagnitudeCollision);
        t.Field("MaxMagnitudeCollision", &CollissionParticles::MaxMagnitudeCollision);
    });
    // The clip is the name of a music piece, not an audio asset; MusicManager logs a warning and
    // plays nothing for a name it does not know.
    WP_REGISTER_RECORD(ClipInfo, "ClipInfo", [](engine::TypeBuilder<ClipInfo>& t) { t.Field("Clip", &ClipInfo::Clip); });
    WP_REGISTER_COMPONENT(VehicleSFX, "VehicleSFX", DescribeVehicleSFX);
    WP_REGISTER_COMPONENT(CarSFX, "CarSFX", DescribeCarSFX);
    WP_REGISTER_COMPONENT(VehicleVFX, "VehicleVFX", DescribeVehicleVFX);
    WP_REGISTER_COMPONENT(CarVFX, "CarVFX", DescribeCarVFX);
    WP_REGISTER_COMPONENT(AudioVolumeLimiter, "AudioVolumeLimiter",
                          [](engine::TypeBuilder<AudioVolumeLimiter>& t) { t.Field("maxVolume", &AudioVolumeLimiter::maxVolume); });
    WP_REGISTER_COMPONENT(AudioManager, "AudioManager", DescribeAudioManager);
    WP_REGISTER_COMPONENT(MusicManager, "MusicManager", DescribeMusicManager);
    WP_REGISTER_COMPONENT(FocusSoundController, "FocusSoundController", [](engine::TypeBuilder<FocusSoundController>& t) {
        t.Operation("Silence", &FocusSoundController::Silence);
    });
}

}  // namespace game
