/*
 * Tracks the motion and contact state of a vehicle built on one rigid body. OnCreated finds the
 * body, sets its centre of mass and measures the meshes. OnPhysicsStep then refreshes speed, slide
 * angle and ground contact, and SpeedInHour and VehicleDirection read those stored values. Without
 * a body the step leaves the state as it was, while measuring and resetting still run.
 */
#include "game/vehicle/VehicleController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/VehicleDamageController.h"
#include "game/vehicle/VehicleSettings.h"
#include "game/vehicle/Wheel.h"

namespace game {

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

engine::RigidBody* VehicleController::RB() const { return _rb.Get(); }

void VehicleController::OnCreated() {
    _rb.Reset(Node()->GetComponent<engine::RigidBody>());
    // LocalPosition is relative to COM's parent, so COM has to be a direct child of the root to
    // give a point in body space.
    if (_rb && COM) _rb->SetCenterOfMass(COM->LocalPosition());
    MeasureBounds();
}

void VehicleController::MeasureBounds() {
    engine::SceneNode* node = Node();
    engine::Quat savedRotation = node->Rotation();
    // World bounds are axis-aligned, so they fit the vehicle only while it is unrotated: a 2 x 4 m
    // body turned 45 degrees would measure about 4.24 x 4.24 m. The saved rotation is put back at
    // the end.
    node->SetRotation(engine::Quat(1, 0, 0, 0));

    auto renderers = node->GetComponentsInChildren<engine::MeshRenderer>();
    bool fillViews = BaseViews.empty();
    engine::MeshRenderer* largest = nullptr;
    float largestSqr = -1;
    bool first = true;
    engine::Bounds world;
    for (auto* r : renderers) {
        engine::Bounds b = r->WorldBounds();
        if (first) {
            world = b;
            first = false;
        } else {
            world.Encapsulate(b);
        }
        engine::Vec3 s = b.Size();
        float sqr = glm::dot(s, s);
        if (fillViews && sqr > largestSqr) {
            largestSqr = sqr;
            largest = r;
        }
    }

    // A vehicle without body meshes keeps zero bounds and gets no AI sensor box.
    if (!first) {
        // Has to happen before the rotation is restored, since the centre must be converted in the
        // same pose it was measured in.
        Bounds.Center = node->InverseTransformPoint(world.Center);
        Bounds.Extents = world.Extents;
        engine::Vec3 size = Bounds.Size();
        Size = std::max(size.x, std::max(size.y, size.z));

        // Each run adds another child box, so measuring twice would leave two sensors.
        auto* aiNode = engine::SceneNode::Create("Collider for AI detection", node);
        aiNode->SetLocalPosition(engine::Vec3(0));
        aiNode->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        aiNode->Layer = VehicleSettings::LayerForAiDetection;
        auto* box = aiNode->AddComponent<engine::BoxCollider>();
        box->IsTrigger = true;
        box->Size = Bounds.Size();
        box->Center = Bounds.Center;
    }
    if (fillViews && largest) BaseViews = {engine::Ref<engine::MeshRenderer>(largest)};

    node->SetRotation(savedRotation);
}

void VehicleController::OnPhysicsStep() {
    if (!_rb) return;
    engine::Vec3 velocity = _rb->Velocity();
    CurrentSpeed = glm::length(velocity);
    PrevVelocityAngle = VelocityAngle;

    engine::Vec3 local = Node()->InverseTransformDirection(velocity);
    local.y = 0;
    // 0.01 is a squared speed: at 0.1 m/s or less in the vehicle's own horizontal plane the
    // direction means little, so the angle is set to 0.
    if (glm::dot(local, local) > 0.01f)
        VelocityAngle = engine::math::SignedAngle(engine::math::Forward, local, engine::math::Up);
    else
        VelocityAngle = 0;

    bool grounded = false;
    for (auto& w : Wheels)
        if (w && w->IsGrounded()) grounded = true;
    VehicleIsGrounded = grounded;
}

float VehicleController::SpeedInHour() const {
    return CurrentSpeed * (VehicleSettings::EnumMeasurementSystem == MeasurementSystem::KM ? 3.6f : 2.236936f);
}

int VehicleController::VehicleDirection() const {
    if (CurrentSpeed < 1) return 0;
    // Sliding sideways at exactly 90 degrees counts as backward.
    return std::fabs(VelocityAngle) < 90 ? 1 : -1;
}

bool VehicleController::VehicleIsVisible() {
    float now = static_cast<float>(engine::Time::GameTime());
    // The initial LastCheckVisibleTime of -1000 makes the first call test at once; calls in
    // between return the cached answer.
    if (now - LastCheckVisibleTime > 0.5f) {
        _isVisible = false;
        for (auto& r : BaseViews)
            if (r && r->IsVisible()) _isVisible = true;
        LastCheckVisibleTime = now;
    }
    return _isVisible;
}

void VehicleController::OnContactEnter(const engine::Collision& collision) {
    // Impulse over step time gives the mean force: with a 0.02 s step, 10 N s is 500 N and is
    // dropped, while 30 N s is 1500 N and is reported.
    float force = glm::length(collision.Impulse) / engine::Time::FixedDeltaTime();
    if (force < MinCollisionForce) return;
    CollisionAction.SafeInvoke(this, collision);
}

void VehicleController::OnContactStay(const engine::Collision& collision) {
    CollisionStayAction.SafeInvoke(this, collision);
}

void VehicleController::ResetVehicle() {
    // Listeners here still see the old pose and speed; those of AfterResetVehicleAction run once
    // the move is done.
    BeforeResetVehicleAction.SafeInvoke();
    if (_rb) {
        _rb->SetVelocity(engine::Vec3(0));
        _rb->SetAngularVelocity(engine::Vec3(0));
    }
    engine::SceneNode* node = Node();
    engine::Quat heading = engine::math::YawOnly(node->Rotation());
    node->SetPosition(node->Position() + engine::math::Up * 2.0f);
    node->SetRotation(heading);
    AfterResetVehicleAction.SafeInvoke();
}

void VehicleController::RestoreVehicle() {
    if (auto* damage = Node()->GetComponent<VehicleDamageController>()) damage->RestoreCar();
    else engine::Log::Error("VehicleDamageController component not found");
}

}  // namespace game
