#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class CarController;

/// Seats a driver character in the player's car once the car exists, makes it the kick bar's
/// driver object and the flight camera's first target, and gives the respawn a fresh driver to
/// seat after a throw.
class SeatDriver : public engine::SceneScript {
public:
    std::string Skin = "DriverMan";  ///< the driver's look (content::DriverSkins)
    /// The seat, local to the car, for a car without a "Driver Transform" node, m.
    engine::Vec3 SeatPosition{-0.35f, 0.45f, 0.25f};  // head in the front side window
    /// The launch point above the windscreen, local to the car, for a car without a
    /// "Driver Ragdoll Transform" node, m.
    engine::Vec3 LaunchPosition{0.0f, 2.0f, 1.2f};
    /// Where the seated driver's feet rest, local to the car, for a car without a "Driver Feet"
    /// node: the foot bones' height over the floor and their reach, m.
    engine::Vec3 FeetPosition{-0.35f, 0.34f, 0.65f};

    /// The car the driver sits in, or null before the player's car exists.
    CarController* SeatedCar() const { return _car.Get(); }
    /// The driver character placed last (the seated one, or the fresh one after a respawn).
    engine::SceneNode* Driver() const { return _driver.Get(); }

    /// A fresh driver of the chosen skin for the respawn, unrotated at (0, -100, 0); it becomes Driver().
    engine::SceneNode* SpawnBackupDriver();
    /// Seats Driver() in the car (the respawn calls it after SpawnBackupDriver).
    void SetSitPoint(engine::SceneNode* carNode) { PlaceFresh(carNode); }

    /// Bends the seated driver's legs so his feet rest in the car's footwell ("Driver Feet" or
    /// FeetPosition), at once; the seating calls it.
    void FitLegs(engine::SceneNode* carNode, engine::SceneNode* driver);
    /// Puts the legs of `driver` back in the character's own pose, as they were before FitLegs:
    /// the kick calls it, so the thrown body starts from the pose its ragdoll was built in.
    void ReleaseLegs(engine::SceneNode* driver);

    void OnStart() override;
    void OnFrame() override;

private:
    void Seat(CarController* car);
    engine::SceneNode* SeatNode(CarController* car);
    void PlaceFresh(engine::SceneNode* carNode);
    void LinkKickBar();

    engine::Ref<CarController> _car;
    engine::Ref<engine::SceneNode> _driver;
    struct BonePose {
        engine::Ref<engine::SceneNode> Bone;
        engine::Quat Local;
    };
    std::vector<BonePose> _unfitted;  ///< leg bones as built, before FitLegs bent them
};

}  // namespace game
