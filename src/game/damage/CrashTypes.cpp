/*
 * Binds text names to the enum values, fields and operations of the crash types, so that scene
 * data can refer to them. Enums and the joint record come before the components, and the derived
 * lamp type follows the glass type it builds on. The fields listed here are mainly settings; much
 * of the state that changes during play, such as the blinking lamps or the loose and detached
 * flags, is left out. The strings are keys in their own right: renaming a member leaves its key
 * unchanged, while changing a string breaks data that uses the old one.
 */
#include "game/damage/CrashTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/mesh/CurveCodecs.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/mesh/MeshHolder.h"
#include "game/damage/CarLighting.h"
#include "game/parts/DamageTypes.h"
#include "game/damage/DetachableObject.h"
#include "game/damage/GlassDO.h"
#include "game/damage/LightObject.h"
#include "game/damage/VehicleDamageController.h"

namespace game {

void RegisterCrashTypes() {
    // Runs first; GlassDO below names DamageableObject as its base, and this function does not
    // register that type itself.
    RegisterDamageTypes();
    WP_REGISTER_ENUM(GlassShardsType, "GlassShardsType",
                     {{"None", GlassShardsType::None}, {"Easy", GlassShardsType::Easy},
                      {"Medium", GlassShardsType::Medium}, {"Hard", GlassShardsType::Hard}});
    // A lamp's value decides which CarLighting group it joins at start, so a new value also needs
    // a case in that switch.
    WP_REGISTER_ENUM(CarLightType, "CarLightType",
                     {{"Main", CarLightType::Main}, {"Brake", CarLightType::Brake}, {"TurnLeft", CarLightType::TurnLeft},
                      {"TurnRight", CarLightType::TurnRight}, {"Reverse", CarLightType::Reverse}});
    WP_REGISTER_ENUM(TurnsStates, "TurnsStates",
                     {{"Off", TurnsStates::Off}, {"Left", TurnsStates::Left}, {"Right", TurnsStates::Right},
                      {"Alarm", TurnsStates::Alarm}});
    // One way for a panel to hang. DetachableObject picks one entry of its Joints at random when
    // it comes loose and copies the values into a new hinge.
    WP_REGISTER_RECORD(PartJoint, "PartJoint", [](engine::TypeBuilder<PartJoint>& t) {
        // Given in the panel's own space; the matching point on the car body is computed when the
        // hinge is made.
        t.Field("hingeAnchor", &PartJoint::hingeAnchor);
        t.Field("hingeAxis", &PartJoint::hingeAxis);
        t.Field("useLimits", &PartJoint::useLimits);
        // Both limits and the bounciness are copied to the hinge even when useLimits is false.
        t.Field("minLimit", &PartJoint::minLimit);
        t.Field("maxLimit", &PartJoint::maxLimit);
        t.Field("bounciness", &PartJoint::bounciness);
        // Decides the spring only while the speed rule is idle: with UseDetachSpeed set and a
        // vehicle found, each frame turns the spring on.
        t.Field("useSpring", &PartJoint::useSpring);
        t.Field("springTargetPosition", &PartJoint::springTargetPosition);
        t.Field("springForce", &PartJoint::springForce);
        t.Field("springDamper", &PartJoint::springDamper);
        t.Field("UseDetachSpeed", &PartJoint::UseDetachSpeed);
        // Replaces springTargetPosition whenever carDirection times the vehicle's direction is 0
        // or more, at any speed despite its name.
        t.Field("springTargetPositionMaxSpeed", &PartJoint::springTargetPositionMaxSpeed);
        t.Field("springForceMaxSpeed", &PartJoint::springForceMaxSpeed);
        // Serves twice: as the speed at which the spring reaches springForceMaxSpeed, and as the
        // speed that must be exceeded for the detach timer to run. At 0 the spring stays at
        // springForce.
        t.Field("maxDetachSpeed", &PartJoint::maxDetachSpeed);
        // Multiplied by the vehicle's direction: 0 makes the speed rule hold both ways, and a
        // negative product stops the timer.
        t.Field("carDirection", &PartJoint::carDirection);
        // Seconds above maxDetachSpeed without a break; slowing down starts the count again.
        t.Field("DetachTime", &PartJoint::DetachTime);
    });
    // Settings only: the lists of meshes, parts and panels that the damage report reads are not
    // registered.
    WP_REGISTER_COMPONENT(VehicleDamageController, "VehicleDamageController", [](engine::TypeBuilder<VehicleDamageController>& t) {
        t.Field("DamageFactor", &VehicleDamageController::DamageFactor);
        t.Field("MaxCollisionMagnitude", &VehicleDamageController::MaxCollisionMagnitude);
        t.Field("MaxImpulseMagnitude", &VehicleDamageController::MaxImpulseMagnitude);
        t.Field("MaxDeformRadiusInMaxMag", &VehicleDamageController::MaxDeformRadiusInMaxMag);
        t.Field("DeformMultiplier", &VehicleDamageController::DeformMultiplier);
        t.Field("DamageDistanceCurve", &VehicleDamageController::DamageDistanceCurve);
        t.Field("MaxContactPoints", &VehicleDamageController::MaxContactPoints);
        t.Field("MaxDamageQueueCount", &VehicleDamageController::MaxDamageQueueCount);
        t.Field("UseNoise", &VehicleDamageController::UseNoise);
        t.Field("NoiseSize", &VehicleDamageController::NoiseSize);
        t.Field("CalculateNormals", &VehicleDamageController::CalculateNormals);
        t.Field("MoveCarWhileRestoring", &VehicleDamageController::MoveCarWhileRestoring);
        t.Field("SmoothMeshRestore", &VehicleDamageController::SmoothMeshRestore);
        t.Field("SmoothRestoreCurve", &VehicleDamageController::SmoothRestoreCurve);
        t.Field("SmoothRestoreSpeed", &VehicleDamageController::SmoothRestoreSpeed);
        t.Field("IgnoreDeformMeshes", &VehicleDamageController::IgnoreDeformMeshes);
        t.Field("IgnoreDeformColliders", &VehicleDamageController::IgnoreDeformColliders);
        t.Field("IgnoreFindInChildsMeshesAndColliders", &VehicleDamageController::IgnoreFindInChildsMeshesAndColliders);
        t.Field("EnableLogAndGizmo", &VehicleDamageController::EnableLogAndGizmo);
        t.Field("CollisionEvent", &VehicleDamageController::CollisionEvent);
        t.Operation("RestoreCar", &VehicleDamageController::RestoreCar);
        t.Operation("ForceRestoreCar", &VehicleDamageController::ForceRestoreCar);
    });
    WP_REGISTER_COMPONENT(DetachableObject, "DetachableObject", [](engine::TypeBuilder<DetachableObject>& t) {
        // Becomes the loose panel's body mass and is also taken off the car body's mass.
        t.Field("Mass", &DetachableObject::Mass);
        t.Field("Drag", &DetachableObject::Drag);
        t.Field("AngularDrag", &DetachableObject::AngularDrag);
        // The sign matters: 0 makes the panel loose from set-up, a negative value means damage
        // never loosens it, and a positive value is the force or health to use up.
        t.Field("LooseForce", &DetachableObject::LooseForce);
        // Limits the hinge's force only; its breaking torque is set to infinity.
        t.Field("BreakForce", &DetachableObject::BreakForce);
        // With no entries a loose panel gets no hinge, and its next frame call detaches it.
        t.Field("Joints", &DetachableObject::Joints);
        t.Field("DamageCheckPoints", &DetachableObject::DamageCheckPoints);
        // Chooses between adding up hits and judging each hit alone against LooseForce.
        t.Field("UseLoseHealth", &DetachableObject::UseLoseHealth);
        t.Field("DisableCollidersBeetwenLoseAndDetach", &DetachableObject::DisableCollidersBeetwenLoseAndDetach);
        t.Operation("SetAsLoose", &DetachableObject::SetAsLoose);
        t.Operation("Detach", &DetachableObject::Detach);
        t.Operation("RestoreObject", &DetachableObject::RestoreObject);
    });
    WP_REGISTER_COMPONENT(GlassDO, "GlassDO", [](engine::TypeBuilder<GlassDO>& t) {
        t.Base<DamageableObject>();
        t.Field("BrokenGlassMaterial", &GlassDO::BrokenGlassMaterial);
        t.Field("ShardsParticles", &GlassDO::ShardsParticles);
        t.Field("GlassMaterialIndex", &GlassDO::GlassMaterialIndex);
        t.Field("SoundShardsType", &GlassDO::SoundShardsType);
    });
    WP_REGISTER_COMPONENT(LightObject, "LightObject", [](engine::TypeBuilder<LightObject>& t) {
        // Adds the glass fields through the base, and those of DamageableObject through GlassDO in
        // turn, so they are not repeated here.
        t.Base<GlassDO>();
        t.Field("CarLightType", &LightObject::CarLightType);
        t.Field("LightGO", &LightObject::LightGO);
        t.Field("OnLightMaterial", &LightObject::OnLightMaterial);
        t.Field("IsSoftSwitch", &LightObject::IsSoftSwitch);
        t.Field("OnSwitchSpeed", &LightObject::OnSwitchSpeed);
        t.Field("OffSwitchSpeed", &LightObject::OffSwitchSpeed);
        t.Field("Intensity", &LightObject::Intensity);
        t.Field("EnableOnStart", &LightObject::EnableOnStart);
        // Switch is overloaded, as CarLighting calls a version with two arguments; the cast
        // selects the one without arguments, since the bare name would be ambiguous.
        t.Operation("Switch", static_cast<void (LightObject::*)()>(&LightObject::Switch));
    });
    WP_REGISTER_COMPONENT(CarLighting, "CarLighting", [](engine::TypeBuilder<CarLighting>& t) {
        // Blink raises values below 0.01 to 0.01.
        t.Field("TurnsSwitchHalfRepeatTime", &CarLighting::TurnsSwitchHalfRepeatTime);
        // Lamps listed in data are kept: OnStart appends those it finds below the node to these
        // five lists.
        t.Field("MainLights", &CarLighting::MainLights);
        t.Field("LeftTurnLights", &CarLighting::LeftTurnLights);
        t.Field("RightTurnLights", &CarLighting::RightTurnLights);
        t.Field("BrakeLights", &CarLighting::BrakeLights);
        t.Field("ReverseLights", &CarLighting::ReverseLights);
        // Coupling a trailer overwrites this link on the towing car.
        t.Field("AdditionalLighting", &CarLighting::AdditionalLighting);
        t.Operation("SwitchMainLights", &CarLighting::SwitchMainLights);
        t.Operation("SwithOffAllLights", &CarLighting::SwithOffAllLights);
    });
}

}  // namespace game
