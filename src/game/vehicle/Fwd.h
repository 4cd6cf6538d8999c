/*
 * Forward declarations that let headers name vehicle types without including their definitions.
 */
#pragma once

namespace game {
class VehicleController;
class CarController;
class Wheel;
class BikeWheel;
class GroundDetection;
class IGroundEntity;
struct GroundConfig;
struct ICarControl;
class CarControllerInput;
class Trailer;
}  // namespace game
