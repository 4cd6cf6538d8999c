/*
 * Describes the audio, animation and camera components to the type registry, so that data can
 * refer to them and their fields by name. Each registration pairs a component type with its
 * registered name and a describer, which receives a TypeBuilder and ties field names to member
 * pointers. The longer describers are functions of their own and the short ones are lambdas at the
 * point of registration. RegisterEngineTypes calls the single entry point along with the other
 * groups.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/OrbitCamera.h"
#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/types/TypesInternal.h"

namespace engine::types {
namespace {

// Field calls chain because they return the builder. The quoted names are separate from the C++
// members, so renaming a member does not change the name that data uses.
void DescribeSource(TypeBuilder<AudioSource>& t) {
    t.Field("Clip", &AudioSource::Clip)
        .Field("Volume", &AudioSource::Volume)
        .Field("Pitch", &AudioSource::Pitch)
        .Field("Loop", &AudioSource::Loop)
        .Field("SpatialBlend", &AudioSource::SpatialBlend)
        .Field("MinDistance", &AudioSource::MinDistance)
        .Field("MaxDistance", &AudioSource::MaxDistance)
        .Field("PlayOnAwake", &AudioSource::PlayOnAwake)
        .Field("IgnoreListenerVolume", &AudioSource::IgnoreListenerVolume)
        .Field("IgnoreListenerPause", &AudioSource::IgnoreListenerPause)
        .Field("Mute", &AudioSource::Mute);
    // Operations bind a name to a member function instead of to a stored value.
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
}

// The limits are plain fields beside the values they belong to, such as MinDistance and
// MaxDistance next to Distance. Nothing is clamped or compared while describing.
void DescribeOrbit(TypeBuilder<OrbitCamera>& t) {
    t.Field("Target", &OrbitCamera::Target)
        .Field("TargetOffset", &OrbitCamera::TargetOffset)
        .Field("Distance", &OrbitCamera::Distance)
        .Field("MinDistance", &OrbitCamera::MinDistance)
        .Field("MaxDistance", &OrbitCamera::MaxDistance)
        .Field("HorizontalAngleMin", &OrbitCamera::HorizontalAngleMin)
        .Field("HorizontalAngleMax", &OrbitCamera::HorizontalAngleMax)
        .Field("VerticalAngleMin", &OrbitCamera::VerticalAngleMin)
        .Field("VerticalAngleMax", &OrbitCamera::VerticalAngleMax)
        .Field("YawRelativeToTarget", &OrbitCamera::YawRelativeToTarget)
        .Field("Yaw", &OrbitCamera::Yaw)
        .Field("Pitch", &OrbitCamera::Pitch)
        .Field("LookSpeed", &OrbitCamera::LookSpeed)
        .Field("ZoomSpeed", &OrbitCamera::ZoomSpeed)
        .Field("Smoothing", &OrbitCamera::Smoothing);
    t.Operation("Snap", &OrbitCamera::Snap);
}

}  // namespace

void RegisterAudioAnimTypes() {
    WP_REGISTER_COMPONENT(AudioSource, "AudioSource", DescribeSource);
    // A null describer registers the component by name with no fields or operations listed.
    WP_REGISTER_COMPONENT(AudioListener, "AudioListener", nullptr);

    WP_REGISTER_COMPONENT(Animator, "Animator", [](TypeBuilder<Animator>& t) {
        t.Field("Speed", &Animator::Speed);
    });
    WP_REGISTER_COMPONENT(Rig, "Rig", [](TypeBuilder<Rig>& t) { t.Field("Weight", &Rig::Weight); });
    WP_REGISTER_COMPONENT(RigBuilder, "RigBuilder", [](TypeBuilder<RigBuilder>& t) { t.Field("Rigs", &RigBuilder::Rigs); });
    WP_REGISTER_COMPONENT(RigConstraint, "RigConstraint",
                          [](TypeBuilder<RigConstraint>& t) { t.Field("Weight", &RigConstraint::Weight); });
    WP_REGISTER_COMPONENT(TwoBoneIKConstraint, "TwoBoneIKConstraint", [](TypeBuilder<TwoBoneIKConstraint>& t) {
        // Weight is described under RigConstraint and not repeated below; Base names that type as
        // the parent description.
        t.Base<RigConstraint>();
        t.Field("Root", &TwoBoneIKConstraint::Root)
            .Field("Mid", &TwoBoneIKConstraint::Mid)
            .Field("Tip", &TwoBoneIKConstraint::Tip)
            .Field("Target", &TwoBoneIKConstraint::Target)
            .Field("Hint", &TwoBoneIKConstraint::Hint)
            .Field("TargetRotationWeight", &TwoBoneIKConstraint::TargetRotationWeight);
    });
    WP_REGISTER_COMPONENT(OrbitCamera, "OrbitCamera", DescribeOrbit);
}

}  // namespace engine::types
