#include "game/effects/EffectsTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/effects/CarSounds.h"

namespace game {

namespace {
void DescribeCarSounds(engine::TypeBuilder<CarSounds>& t) {
    t.Field("EngineClip", &CarSounds::EngineClip);
    t.Field("RollClip", &CarSounds::RollClip);
    t.Field("SkidClip", &CarSounds::SkidClip);
    t.Field("ImpactClip", &CarSounds::ImpactClip);
    t.Field("EngineVolume", &CarSounds::EngineVolume);
    t.Field("MinEnginePitch", &CarSounds::MinEnginePitch);
    t.Field("MaxEnginePitch", &CarSounds::MaxEnginePitch);
    t.Field("RollVolumePerMps", &CarSounds::RollVolumePerMps);
    t.Field("SkidSlipStart", &CarSounds::SkidSlipStart);
    t.Field("ImpactForFullVolume", &CarSounds::ImpactForFullVolume);
}
}  // namespace

void RegisterEffectsTypes() { WP_REGISTER_COMPONENT(CarSounds, "CarSounds", DescribeCarSounds); }

}  // namespace game
