#pragma once
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Fwd.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class MeshRenderer;
class RigidBody;
}  // namespace engine

namespace game {

class Wheel;

/// Base of every drivable vehicle: one rigid body on the root, wheels on child nodes.
/// Measures the vehicle, tracks speed and slide angle, reports heavy contacts, resets and repairs.
class VehicleController : public engine::SceneScript {
public:
    VehicleController();
    ~VehicleController() override;

    // --- Designer fields ---
    bool ShowBoundsGizmo = false;  ///< editor drawing only
    std::string VehicleName;       ///< display name
    std::vector<engine::Ref<Wheel>> Wheels;
    engine::Ref<engine::SceneNode> COM;  ///< its local position becomes the body's centre of mass
    /// Body meshes for the visibility test; the largest renderer when left empty.
    std::vector<engine::Ref<engine::MeshRenderer>> BaseViews;
    engine::Ref<engine::SceneNode> FirstPersonCameraPos;  ///< first-person camera anchor

    // --- Events ---
    /// A contact began with a force (impulse / step) of at least 1000 N.
    engine::CallbackList<VehicleController*, const engine::Collision&> CollisionAction;
    /// Every physics step of an ongoing contact.
    engine::CallbackList<VehicleController*, const engine::Collision&> CollisionStayAction;
    engine::CallbackList<> BeforeResetVehicleAction;
    engine::CallbackList<> AfterResetVehicleAction;

    /// Contacts below this force (N) are not reported.
    static constexpr float MinCollisionForce = 1000;

    // --- State ---
    engine::RigidBody* RB() const;
    /// Box around all mesh renderers: centre in vehicle space, size in the vehicle's own axes (m).
    engine::Bounds Bounds;
    float Size = 0;                ///< largest bounds edge, m
    bool IsPlayerVehicle = false;  ///< set while the player drives it
    float LastCheckVisibleTime = -1000;  ///< game time of the last visibility test, s
    bool VehicleIsGrounded = false;      ///< any wheel touches the ground
    float CurrentSpeed = 0;              ///< m/s
    float VelocityAngle = 0;             ///< degrees -180..180, positive when moving to the right
    float PrevVelocityAngle = 0;         ///< last step's VelocityAngle

    /// CurrentSpeed in km/h or mph by the game's measurement setting.
    float SpeedInHour() const;
    /// 0 below 1 m/s, 1 moving forward, -1 moving backward.
    int VehicleDirection() const;
    /// Seen by any camera; re-tested at most every 0.5 s of game time.
    bool VehicleIsVisible();

    // --- Lifecycle ---
    void OnCreated() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override {}
    void OnContactEnter(const engine::Collision& collision) override;
    void OnContactStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider&) override {}
    void OnTriggerExit(engine::Collider&) override {}

    /// Puts the vehicle back on its wheels: 2 m up, upright, same heading, at rest.
    virtual void ResetVehicle();
    /// Repairs the vehicle through its damage controller.
    virtual void RestoreVehicle();

private:
    void MeasureBounds();
    engine::Ref<engine::RigidBody> _rb;
    bool _isVisible = false;
};

}  // namespace game
