/*
 * Describes the vehicle types to the scene-data registry, so that their designer fields and
 * callable operations can be reached by text name. One function does the work in a single pass:
 * damage types first, then the ground enum, with each config record placed ahead of the component
 * it belongs to. Records carry fields only, while components may also name a base type and
 * operations. No vehicle object is created or changed here; each entry pairs a string with a
 * pointer to a member. The strings are written by hand and do not follow when a member is renamed.
 */
#include "game/vehicle/VehicleTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/mesh/CurveCodecs.h"
#include "engine/render/MeshRenderer.h"
#include "game/parts/DamageTypes.h"
#include "game/vehicle/AerodynamicForce.h"
#include "game/vehicle/BikeWheel.h"
#include "game/vehicle/CarController.h"
#include "game/player/CarControllerInput.h"
#include "game/vehicle/DashboardInsideCar.h"
#include "game/vehicle/GroundDetection.h"
#include "game/vehicle/ObjectGroundEntity.h"
#include "game/vehicle/SetCOMRB.h"
#include "game/vehicle/TerrainGroundEntity.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/Wheel.h"

namespace game {

// A new member of one of these classes is not exposed by being declared; it needs its own Field or
// Operation entry in the matching block. When a member is renamed in C++, leave its text alone
// unless the data that uses it changes too.
void RegisterVehicleTypes() {
    // MoveableDO and DamageableObject serve as bases of Wheel and DashboardInsideCar below but
    // have no block in this function, so the damage types are registered ahead of the vehicle
    // types.
    RegisterDamageTypes();
    // Each enumerator is tied to its text rather than to its position, so the pairs stay correct
    // if the enumerators are reordered. A new ground type needs a pair here as well as an
    // enumerator.
    WP_REGISTER_ENUM(GroundType, "GroundType",
                     {{"Default", GroundType::Default}, {"Asphalt", GroundType::Asphalt}, {"Ground", GroundType::Ground},
                      {"Sand", GroundType::Sand}, {"Gravel", GroundType::Gravel}, {"Dirt", GroundType::Dirt},
                      {"Desert", GroundType::Desert}});
    WP_REGISTER_RECORD(GroundConfig, "GroundConfig", [](engine::TypeBuilder<GroundConfig>& t) {
        t.Field("Caption", &GroundConfig::Caption);
        t.Field("GroundType", &GroundConfig::GroundType);
        t.Field("IdleParticles", &GroundConfig::IdleParticles);
        t.Field("SlipParticles", &GroundConfig::SlipParticles);
        t.Field("TemperatureDependent", &GroundConfig::TemperatureDependent);
        t.Field("SpeedDependent", &GroundConfig::SpeedDependent);
        // This value decides tyre grip: Wheel copies it into GroundStiffness and writes it to both
        // friction curves. With 0.8 here, forward stiffness is 0.8, while sideways stiffness falls
        // from 0.8 to 0.24 once forward slip reaches twice the grip peak. A config left at 0 gives
        // a surface with no grip.
        t.Field("WheelStiffness", &GroundConfig::WheelStiffness);
    });
    // An entry ties a texture index to a ground type and holds no particles or stiffness of its
    // own; those belong to GroundConfig.
    WP_REGISTER_RECORD(TerrainGroundConfig, "TerrainGroundConfig", [](engine::TypeBuilder<TerrainGroundConfig>& t) {
        t.Field("Caption", &TerrainGroundConfig::Caption);
        t.Field("TextureIndex", &TerrainGroundConfig::TextureIndex);
        t.Field("GroundType", &TerrainGroundConfig::GroundType);
    });
    // Turbo and boost each have their own enable switch beside their tuning values, so the numbers
    // can stay filled in while the feature is off.
    WP_REGISTER_RECORD(EngineConfig, "EngineConfig", [](engine::TypeBuilder<EngineConfig>& t) {
        t.Field("MaxMotorTorque", &EngineConfig::MaxMotorTorque);
        t.Field("MotorTorqueFromRpmCurve", &EngineConfig::MotorTorqueFromRpmCurve);
        t.Field("MaxRPM", &EngineConfig::MaxRPM);
        t.Field("MinRPM", &EngineConfig::MinRPM);
        t.Field("RPMEngineToRPMWheelsFast", &EngineConfig::RPMEngineToRPMWheelsFast);
        t.Field("RPMEngineToRPMWheelsSlow", &EngineConfig::RPMEngineToRPMWheelsSlow);
        t.Field("SpeedLimit", &EngineConfig::SpeedLimit);
        t.Field("CutOffRPM", &EngineConfig::CutOffRPM);
        t.Field("TargetCutOffRPM", &EngineConfig::TargetCutOffRPM);
        t.Field("CutOffTime", &EngineConfig::CutOffTime);
        t.Field("EnableTurbo", &EngineConfig::EnableTurbo);
        t.Field("TurboIncreaseSpeed", &EngineConfig::TurboIncreaseSpeed);
        t.Field("TurboDecreaseSpeed", &EngineConfig::TurboDecreaseSpeed);
        t.Field("TurboAdditionalTorque", &EngineConfig::TurboAdditionalTorque);
        t.Field("EnableBoost", &EngineConfig::EnableBoost);
        t.Field("BoostAmount", &EngineConfig::BoostAmount);
        t.Field("BoostAdditionalPower", &EngineConfig::BoostAdditionalPower);
        t.Field("ProbabilityBackfire", &EngineConfig::ProbabilityBackfire);
        t.Field("RPMToNextGear", &EngineConfig::RPMToNextGear);
        t.Field("RPMToPrevGearDiff", &EngineConfig::RPMToPrevGearDiff);
    });
    WP_REGISTER_RECORD(GearboxConfig, "GearboxConfig", [](engine::TypeBuilder<GearboxConfig>& t) {
        t.Field("ChangeUpGearTime", &GearboxConfig::ChangeUpGearTime);
        t.Field("ChangeDownGearTime", &GearboxConfig::ChangeDownGearTime);
        t.Field("AutomaticGearBox", &GearboxConfig::AutomaticGearBox);
        t.Field("GearsRatio", &GearboxConfig::GearsRatio);
        t.Field("MainRatio", &GearboxConfig::MainRatio);
        t.Field("HasRGear", &GearboxConfig::HasRGear);
        // The text repeats the member's spelling exactly, as do StartEngineDellay and
        // MaxForvardForce further down. Data that spells such a key differently does not name this
        // field.
        t.Field("ReversGearRatio", &GearboxConfig::ReversGearRatio);
    });
    WP_REGISTER_RECORD(SteerConfig, "SteerConfig", [](engine::TypeBuilder<SteerConfig>& t) {
        t.Field("MaxSteerAngle", &SteerConfig::MaxSteerAngle);
        t.Field("EnableSteerLimit", &SteerConfig::EnableSteerLimit);
        t.Field("SteerLimitCurve", &SteerConfig::SteerLimitCurve);
        t.Field("SteerChangeSpeedToVelocity", &SteerConfig::SteerChangeSpeedToVelocity);
        t.Field("SteerChangeSpeedFromVelocity", &SteerConfig::SteerChangeSpeedFromVelocity);
        t.Field("MaxVelocityAngleForHelp", &SteerConfig::MaxVelocityAngleForHelp);
        t.Field("MinSpeedForHelp", &SteerConfig::MinSpeedForHelp);
        t.Field("HelpDriftIntensity", &SteerConfig::HelpDriftIntensity);
        t.Field("HandBrakeAngularHelpCurve", &SteerConfig::HandBrakeAngularHelpCurve);
        t.Field("DriftResistanceCurve", &SteerConfig::DriftResistanceCurve);
        t.Field("MaxSpeedForMaxAngularHelp", &SteerConfig::MaxSpeedForMaxAngularHelp);
        t.Field("DriftLimitAngle", &SteerConfig::DriftLimitAngle);
        t.Field("ABS", &SteerConfig::ABS);
        t.Field("TCS", &SteerConfig::TCS);
    });
    // Registered before CarController, which names it as its base. Fields shared by vehicles
    // belong in this block, so that derived types need not list them again.
    WP_REGISTER_COMPONENT(VehicleController, "VehicleController", [](engine::TypeBuilder<VehicleController>& t) {
        t.Field("ShowBoundsGizmo", &VehicleController::ShowBoundsGizmo);
        t.Field("VehicleName", &VehicleController::VehicleName);
        t.Field("Wheels", &VehicleController::Wheels);
        t.Field("COM", &VehicleController::COM);
        t.Field("BaseViews", &VehicleController::BaseViews);
        t.Field("FirstPersonCameraPos", &VehicleController::FirstPersonCameraPos);
        t.Operation("ResetVehicle", &VehicleController::ResetVehicle);
        t.Operation("RestoreVehicle", &VehicleController::RestoreVehicle);
    });
    WP_REGISTER_COMPONENT(CarController, "CarController", [](engine::TypeBuilder<CarController>& t) {
        // Links to the VehicleController block, which is why Wheels, COM and the camera fields are
        // not repeated below.
        t.Base<VehicleController>();
        t.Field("TrailerConnectorMask", &CarController::TrailerConnectorMask);
        t.Field("TrailerConnectorPosition", &CarController::TrailerConnectorPosition);
        t.Field("SteerWheelMaxAngle", &CarController::SteerWheelMaxAngle);
        t.Field("SteerWheel", &CarController::SteerWheel);
        t.Field("StartEngineOnCreate", &CarController::StartEngineOnCreate);
        t.Field("StartEngineDellay", &CarController::StartEngineDellay);
        t.Field("Engine", &CarController::Engine);
        t.Field("Gearbox", &CarController::Gearbox);
        t.Field("Steer", &CarController::Steer);
        t.Field("EngineDamageableObject", &CarController::EngineDamageableObject);
        t.Operation("StartEngine", &CarController::StartEngine);
        t.Operation("StopEngine", &CarController::StopEngine);
        // CarControllerInput registers NextGear and PrevGear under the same text. The owning type
        // tells the two apart, so a caller must address the right component.
        t.Operation("NextGear", &CarController::NextGear);
        t.Operation("PrevGear", &CarController::PrevGear);
        t.Operation("TryConnectDisconnectTrailer", &CarController::TryConnectDisconnectTrailer);
        t.Operation("EnterInCar", &CarController::EnterInCar);
        t.Operation("ExitFromCar", &CarController::ExitFromCar);
    });
    // Only designer fields are listed. Slip, suspension position, temperature and the current
    // brake torque are worked out while the game runs, and BrakeSpeed keeps its in-class value of
    // 2 unless code changes it.
    WP_REGISTER_COMPONENT(Wheel, "Wheel", [](engine::TypeBuilder<Wheel>& t) {
        t.Base<MoveableDO>();
        // The sign matters: with a car steer angle of 30 degrees, 0.5 turns the wheel by 15 and
        // -0.5 by -15, which suits a rear axle that steers the opposite way. A value near 0 makes
        // the wheel ignore steering commands.
        t.Field("SteerPercent", &Wheel::SteerPercent);
        t.Field("DriveWheel", &Wheel::DriveWheel);
        t.Field("MaxBrakeTorque", &Wheel::MaxBrakeTorque);
        t.Field("HandBrakeWheel", &Wheel::HandBrakeWheel);
        t.Field("WheelView", &Wheel::WheelView);
        t.Field("WheelHub", &Wheel::WheelHub);
        t.Field("WheelModel", &Wheel::WheelModel);
        t.Field("MaxVisualDamageAngle", &Wheel::MaxVisualDamageAngle);
        t.Field("AntiRollBar", &Wheel::AntiRollBar);
        // The link is one-way. Each wheel pushes only at its own position, so both wheels of an
        // axle must name each other, with equal AntiRollBar values, for the two forces to oppose
        // one another.
        t.Field("AntiRollWheel", &Wheel::AntiRollWheel);
        // The angle is the whole range, not the swing to one side: with independent suspension, 10
        // gives a camber from -5 to 5 degrees.
        t.Field("MaxSuspensionWheelAngle", &Wheel::MaxSuspensionWheelAngle);
        // Takes effect only when AntiRollWheel is set as well; without a partner the wheel falls
        // back to independent camber.
        t.Field("DependentSuspension", &Wheel::DependentSuspension);
    });
    // Adds no fields of its own. Its designer data comes through Wheel, and through Wheel from
    // MoveableDO.
    WP_REGISTER_COMPONENT(BikeWheel, "BikeWheel", [](engine::TypeBuilder<BikeWheel>& t) { t.Base<Wheel>(); });
    // Wheels depend on this component's default config: they use it when created, after a vehicle
    // reset, in the air, and on a collider that has no ground entity.
    WP_REGISTER_COMPONENT(GroundDetection, "GroundDetection", [](engine::TypeBuilder<GroundDetection>& t) {
        t.Field("DefaultGroundType", &GroundDetection::DefaultGroundType);
        t.Field("Configs", &GroundDetection::Configs);
        t.Field("DontDestroyOnLoad", &GroundDetection::DontDestroyOnLoad);
    });
    WP_REGISTER_COMPONENT(ObjectGroundEntity, "ObjectGroundEntity", [](engine::TypeBuilder<ObjectGroundEntity>& t) {
        t.Field("GroundType", &ObjectGroundEntity::GroundType);
    });
    WP_REGISTER_COMPONENT(TerrainGroundEntity, "TerrainGroundEntity", [](engine::TypeBuilder<TerrainGroundEntity>& t) {
        t.Field("DefaultType", &TerrainGroundEntity::DefaultType);
        t.Field("GroundConfigs", &TerrainGroundEntity::GroundConfigs);
        t.Field("DominateTextures", &TerrainGroundEntity::DominateTextures);
        t.Field("StepX", &TerrainGroundEntity::StepX);
        t.Field("StepZ", &TerrainGroundEntity::StepZ);
        t.Field("SplatWidth", &TerrainGroundEntity::SplatWidth);
        t.Field("SplatHeight", &TerrainGroundEntity::SplatHeight);
    });
    WP_REGISTER_COMPONENT(SetCOMRB, "SetCOMRB", [](engine::TypeBuilder<SetCOMRB>& t) { t.Field("ComPos", &SetCOMRB::ComPos); });
    WP_REGISTER_COMPONENT(AerodynamicForce, "AerodynamicForce", [](engine::TypeBuilder<AerodynamicForce>& t) {
        t.Field("MaxForvardForce", &AerodynamicForce::MaxForvardForce);
        t.Field("MaxUpForce", &AerodynamicForce::MaxUpForce);
        t.Field("MaxSpeed", &AerodynamicForce::MaxSpeed);
    });
    // Both arrows have a pair of end angles, but only the speed arrow has a full-scale value in
    // this list; there is no matching RPM limit to set here.
    WP_REGISTER_COMPONENT(DashboardInsideCar, "DashboardInsideCar", [](engine::TypeBuilder<DashboardInsideCar>& t) {
        t.Base<DamageableObject>();
        t.Field("SpeedArrow", &DashboardInsideCar::SpeedArrow);
        t.Field("RPMArrow", &DashboardInsideCar::RPMArrow);
        t.Field("MaxSpeed", &DashboardInsideCar::MaxSpeed);
        t.Field("MinSpeedAngle", &DashboardInsideCar::MinSpeedAngle);
        t.Field("MaxSpeedAngle", &DashboardInsideCar::MaxSpeedAngle);
        t.Field("MinRPMAngle", &DashboardInsideCar::MinRPMAngle);
        t.Field("MaxRPMAngle", &DashboardInsideCar::MaxRPMAngle);
    });
    WP_REGISTER_RECORD(TrailerJointConfig, "TrailerJointConfig", [](engine::TypeBuilder<TrailerJointConfig>& t) {
        t.Field("Anchor", &TrailerJointConfig::Anchor);
        t.Field("Axis", &TrailerJointConfig::Axis);
        t.Field("UseLimits", &TrailerJointConfig::UseLimits);
        t.Field("BreakForce", &TrailerJointConfig::BreakForce);
    });
    // Trailer exposes no operations. Coupling is reached by name through
    // TryConnectDisconnectTrailer on CarController or ConnectTrailer on CarControllerInput.
    WP_REGISTER_COMPONENT(Trailer, "Trailer", [](engine::TypeBuilder<Trailer>& t) {
        t.Field("JointConfig", &Trailer::JointConfig);
        t.Field("SupportLeg", &Trailer::SupportLeg);
        t.Field("LegConnectedPosition", &Trailer::LegConnectedPosition);
        t.Field("LegDisconnectedPosition", &Trailer::LegDisconnectedPosition);
    });
    // This type comes from the player code rather than the vehicle folder, and it is registered
    // without a base, so everything data can reach on it is listed here.
    WP_REGISTER_COMPONENT(CarControllerInput, "CarControllerInput", [](engine::TypeBuilder<CarControllerInput>& t) {
        t.Field("HorizontalChangeSpeed", &CarControllerInput::HorizontalChangeSpeed);
        t.Field("RotateCameraWithMousePressed", &CarControllerInput::RotateCameraWithMousePressed);
        t.Field("UseBindingsFromInputManager", &CarControllerInput::UseBindingsFromInputManager);
        t.Field("HorizontalAxis", &CarControllerInput::HorizontalAxis);
        t.Field("VerticalAxis", &CarControllerInput::VerticalAxis);
        t.Field("TargetVehicle", &CarControllerInput::TargetVehicle);
        t.Operation("NextGear", &CarControllerInput::NextGear);
        t.Operation("PrevGear", &CarControllerInput::PrevGear);
        t.Operation("SwitchLights", &CarControllerInput::SwitchLights);
        t.Operation("SwitchLeftTurnSignal", &CarControllerInput::SwitchLeftTurnSignal);
        t.Operation("SwitchRightTurnSignal", &CarControllerInput::SwitchRightTurnSignal);
        t.Operation("SwitchAlarm", &CarControllerInput::SwitchAlarm);
        t.Operation("ConnectTrailer", &CarControllerInput::ConnectTrailer);
        // The texts differ from the vehicle's own: ResetCar and RestoreCar here, ResetVehicle and
        // RestoreVehicle on VehicleController. One cannot stand in for the other.
        t.Operation("ResetCar", &CarControllerInput::ResetCar);
        t.Operation("RestoreCar", &CarControllerInput::RestoreCar);
        t.Operation("ChangeView", &CarControllerInput::ChangeView);
        t.Operation("TryExitFromCar", &CarControllerInput::TryExitFromCar);
        t.Operation("SetAcceleration", &CarControllerInput::SetAcceleration);
        t.Operation("SetBrakeReverse", &CarControllerInput::SetBrakeReverse);
        t.Operation("SetSteer", &CarControllerInput::SetSteer);
        t.Operation("SetPitch", &CarControllerInput::SetPitch);
        t.Operation("SetHandBrake", &CarControllerInput::SetHandBrake);
        t.Operation("SetBoost", &CarControllerInput::SetBoost);
    });
}

}  // namespace game
