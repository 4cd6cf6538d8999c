#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/damage/GlassDO.h"
#include "game/vehicle/GroundConfig.h"

namespace engine {
class AudioClip;
class AudioSource;
struct Collision;
}  // namespace engine

namespace game {

class VehicleController;

using ClipPtr = std::shared_ptr<engine::AudioClip>;

/// A collision or scraping sound for hits on some layers within a speed band.
struct ColissionEvent {
    ClipPtr AudioClip;
    uint32_t CollisionMask = 0;              ///< layer bits
    float MinMagnitudeCollision = 0;         ///< m/s, inclusive
    float MaxMagnitudeCollision = std::numeric_limits<float>::max();  ///< m/s, exclusive; the maximum reads as no limit
};

/// Tyre sounds of one ground type.
struct GroundSound {
    game::GroundType GroundType = game::GroundType::Default;
    ClipPtr IdleGroundClip;  ///< rolling
    ClipPtr SlipGroundClip;  ///< skidding
    // Run time.
    engine::Ref<engine::AudioSource> Source;
    float Slip = 0;       ///< largest normalised slip of this frame
    int WheelsCount = 0;  ///< wheels on this ground this frame
};

/// A scraping loop and when it was last fed by a contact.
struct FrictionSoundData {
    engine::Ref<engine::AudioSource> Source;
    double LastFrictionTime = 0;  ///< level time, s
};

/// The sound of any vehicle: tyres rolling and skidding per ground, suspension knocks, collision
/// bangs by what was hit and how hard, scraping while the body rubs, and glass shards.
class VehicleSFX : public engine::SceneScript, public IGlassShardsSound {
public:
    VehicleSFX();
    ~VehicleSFX() override;

    float LowSuspensionForce = 0.2f, MediumSuspensionForce = 0.4f, HighSuspensionForce = 0.6f;
    ClipPtr LowSuspensionClip, MediumSuspensionClip, HighSuspensionClip;
    float MinTimeBetweenSuspensionSounds = 0.2f;  ///< s of level time per knock clip
    engine::Ref<engine::AudioSource> WheelsEffectSourceRef;
    std::vector<GroundSound> GroundSounds;
    float MinTimeBetweenCollisions = 0.1f;  ///< s
    float DefaultMagnitudeDivider = 20;     ///< m/s heard at full volume when no entry says otherwise
    ClipPtr DefaultCollisionClip;
    std::vector<ColissionEvent> CollisionEvents;
    engine::Ref<engine::AudioSource> FrictionEffectSourceRef;
    float PlayFrictionTime = 0.5f;  ///< s a scrape lasts after its last contact
    ClipPtr DefaultFrictionClip;
    std::vector<ColissionEvent> FrictionEvents;
    ClipPtr EasyShardsClip, MediumShardsClip, HardShardsClip;
    engine::Ref<engine::AudioSource> OtherEffectsSource;  ///< one-shots

    // Run time.
    engine::Ref<VehicleController> Vehicle;
    /// Each ground type met gets its own entry and source (copied from the matching GroundSounds
    /// element, or from the first one for a ground without an element).
    std::map<game::GroundType, GroundSound> WheelSounds;
    std::map<const engine::AudioClip*, FrictionSoundData> FrictionSounds;
    ClipPtr CurrentFrictionClip;
    double LastCollisionTime = 0;
    engine::CallbackList<> FrameActions;
    std::map<const engine::AudioClip*, double> LastPlaySoundTime;
    double EasyLastPlayTime = 0, MediumLastPlayTime = 0, HardLastPlayTime = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDestroyed() override;

    void PlayCollisionSound(VehicleController* vehicle, const engine::Collision& collision);
    void PlayCollisionStayAction(VehicleController* vehicle, const engine::Collision& collision);
    void PlayFrictionSound(const engine::Collision& collision, float magnitude);
    /// The clip for a hit on `layer` at `magnitude` m/s and the speed heard at full volume.
    ClipPtr GetClipForCollision(int layer, float magnitude, float& divider) const;
    ClipPtr GetClipForFriction(int layer, float magnitude) const;
    void PlayGlassShards(GlassShardsType type, const engine::Vec3& position) override;
    void AddStudioListiner();
    void RemoveStudioListiner();

protected:
    /// False when the set-up failed and the script switched itself off.
    bool SetUpVehicleSFX();
    void RefreshWheelSounds();
    void RefreshFrictionSounds();
    void SuspensionKnocks();
    /// Helpers that work without an audio manager (the setting then counts as 1).
    static void Align(engine::AudioSource* source, float maxVolume);
    static float Sound(float volume, float maxVolume);
    static float Sound(const engine::AudioSource* source, float maxVolume);
    static bool Usable(const engine::AudioSource* source);
    engine::AudioSource* NewSourceBeside(engine::AudioSource& templ, const ClipPtr& clip);

private:
    bool _setUp = false;
    std::map<int, float> _wheelLevels;  // tyre loudness per ground before the sound setting
    engine::ScopedConnection _collision, _collisionStay;
};

}  // namespace game
