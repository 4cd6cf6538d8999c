/*
 * Describes the physics components to the type registry, so that their fields can be decoded from
 * JSON, encoded and cloned. RegisterPhysicsTypes is the entry point: it hands each Describe
 * function, or a lambda for the shorter types, to a registration macro along with the type's
 * registered name. A description lists data members by member pointer, getter and setter pairs
 * through Property, and callable methods as operations. Enums and records come first, then
 * components, with Collider and Joint ahead of the types that name them as base.
 */
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/types/Property.h"
#include "engine/types/TypesInternal.h"

namespace engine::types {
namespace {

// Accessor pairs go through Property, so a decoded value reaches the body by its setter. For
// "Mass": 1200, decoding starts from b.Mass(), overwrites that copy with 1200 and calls
// b.SetMass(1200). If the value cannot be decoded, the setter is not called and the body keeps its
// mass.
void DescribeBody(TypeBuilder<RigidBody>& t) {
    Property(t, "Mass", [](const RigidBody& b) { return b.Mass(); }, [](RigidBody& b, float v) { b.SetMass(v); });
    Property(t, "Drag", [](const RigidBody& b) { return b.Drag(); }, [](RigidBody& b, float v) { b.SetDrag(v); });
    Property(t, "AngularDrag", [](const RigidBody& b) { return b.AngularDrag(); },
             [](RigidBody& b, float v) { b.SetAngularDrag(v); });
    Property(t, "IsKinematic", [](const RigidBody& b) { return b.IsKinematic(); },
             [](RigidBody& b, bool v) { b.SetIsKinematic(v); });
    Property(t, "UseGravity", [](const RigidBody& b) { return b.UseGravity(); },
             [](RigidBody& b, bool v) { b.SetUseGravity(v); });
    Property(t, "DetectCollisions", [](const RigidBody& b) { return b.DetectCollisions(); },
             [](RigidBody& b, bool v) { b.SetDetectCollisions(v); });
    Property(t, "CollisionDetection", [](const RigidBody& b) { return b.CollisionDetection(); },
             [](RigidBody& b, CollisionDetectionMode v) { b.SetCollisionDetection(v); });
    // Interpolation is a data member, so no setter is involved when it is written.
    t.Field("Interpolation", &RigidBody::Interpolation);
    t.Operation("WakeUp", &RigidBody::WakeUp);
    t.Operation("Sleep", &RigidBody::Sleep);
}

// Fields shared by the collider types. The five registered below refer to them with
// Base<Collider>(), so a shared field is described once, here.
void DescribeCollider(TypeBuilder<Collider>& t) {
    t.Field("Center", &Collider::Center)
        .Field("IsTrigger", &Collider::IsTrigger)
        .Field("Friction", &Collider::Friction)
        .Field("Bounciness", &Collider::Bounciness);
}

// Shared by HingeJoint and ConfigurableJoint through Base<Joint>(). The quoted name and the member
// pointer are independent, so renaming a member in C++ need not change its registered name.
void DescribeJoint(TypeBuilder<Joint>& t) {
    t.Field("ConnectedBody", &Joint::ConnectedBody)
        .Field("Anchor", &Joint::Anchor)
        .Field("AutoConfigureConnectedAnchor", &Joint::AutoConfigureConnectedAnchor)
        .Field("ConnectedAnchor", &Joint::ConnectedAnchor)
        .Field("EnableCollision", &Joint::EnableCollision)
        .Field("BreakForce", &Joint::BreakForce)
        .Field("BreakTorque", &Joint::BreakTorque);
}

// PhysicsWheel names no base, so its fields are all listed here. A new data member stays unknown
// to the registry until it gets a line of its own, and the compiler does not point out the
// omission.
void DescribeWheel(TypeBuilder<PhysicsWheel>& t) {
    t.Field("Radius", &PhysicsWheel::Radius)
        .Field("Mass", &PhysicsWheel::Mass)
        .Field("SuspensionDistance", &PhysicsWheel::SuspensionDistance)
        .Field("Center", &PhysicsWheel::Center)
        .Field("ForceAppPointDistance", &PhysicsWheel::ForceAppPointDistance)
        .Field("Spring", &PhysicsWheel::Spring)
        .Field("Damper", &PhysicsWheel::Damper)
        .Field("TargetPosition", &PhysicsWheel::TargetPosition)
        .Field("ForwardFriction", &PhysicsWheel::ForwardFriction)
        .Field("SidewaysFriction", &PhysicsWheel::SidewaysFriction)
        .Field("WheelDampingRate", &PhysicsWheel::WheelDampingRate)
        .Field("StictionSpeed", &PhysicsWheel::StictionSpeed)
        .Field("LowSpeed", &PhysicsWheel::LowSpeed);
}

}  // namespace

void RegisterPhysicsTypes() {
    // Commas inside braces still separate macro arguments, so a list like this one depends on the
    // macro accepting a variable number of them.
    WP_REGISTER_ENUM(CollisionDetectionMode, "CollisionDetectionMode",
                     {{"Discrete", CollisionDetectionMode::Discrete},
                      {"Continuous", CollisionDetectionMode::Continuous},
                      {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
    WP_REGISTER_ENUM(CapsuleDirection, "CapsuleDirection",
                     {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
    WP_REGISTER_RECORD(FrictionCurve, "FrictionCurve", [](TypeBuilder<FrictionCurve>& t) {
        t.Field("ExtremumSlip", &FrictionCurve::ExtremumSlip)
            .Field("ExtremumValue", &FrictionCurve::ExtremumValue)
            .Field("AsymptoteSlip", &FrictionCurve::AsymptoteSlip)
            .Field("AsymptoteValue", &FrictionCurve::AsymptoteValue)
            .Field("Stiffness", &FrictionCurve::Stiffness);
    });
    WP_REGISTER_RECORD(JointLimits, "JointLimits", [](TypeBuilder<JointLimits>& t) {
        t.Field("Min", &JointLimits::Min).Field("Max", &JointLimits::Max).Field("Bounciness", &JointLimits::Bounciness);
    });
    WP_REGISTER_RECORD(JointSpring, "JointSpring", [](TypeBuilder<JointSpring>& t) {
        t.Field("Spring", &JointSpring::Spring)
            .Field("Damper", &JointSpring::Damper)
            .Field("TargetPosition", &JointSpring::TargetPosition);
    });

    // By now CollisionDetectionMode, the type that RigidBody's CollisionDetection setter takes,
    // has its names registered; keep the enum ahead of its user.
    WP_REGISTER_COMPONENT(RigidBody, "RigidBody", DescribeBody);
    WP_REGISTER_COMPONENT(Collider, "Collider", DescribeCollider);
    WP_REGISTER_COMPONENT(BoxCollider, "BoxCollider", [](TypeBuilder<BoxCollider>& t) {
        t.Base<Collider>();
        t.Field("Size", &BoxCollider::Size);
    });
    WP_REGISTER_COMPONENT(SphereCollider, "SphereCollider", [](TypeBuilder<SphereCollider>& t) {
        t.Base<Collider>();
        t.Field("Radius", &SphereCollider::Radius);
    });
    WP_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
        t.Base<Collider>();
        t.Field("Radius", &CapsuleCollider::Radius)
            .Field("Height", &CapsuleCollider::Height)
            .Field("Direction", &CapsuleCollider::Direction);
    });
    WP_REGISTER_COMPONENT(ConvexHullCollider, "ConvexHullCollider", [](TypeBuilder<ConvexHullCollider>& t) {
        t.Base<Collider>();
        // The lambda returns by value even if Points() returns a reference, so decoding works on a
        // copy of the list and the collider gets the new points only through SetPoints. Reading a
        // large hull therefore costs a copy.
        Property(t, "Points", [](const ConvexHullCollider& c) { return c.Points(); },
                 [](ConvexHullCollider& c, std::vector<Vec3> v) { c.SetPoints(std::move(v)); });
    });
    WP_REGISTER_COMPONENT(MeshCollider, "MeshCollider", [](TypeBuilder<MeshCollider>& t) {
        t.Base<Collider>();
        // Passes a pointer, not geometry: cloning gives the copy's SetMesh the same MeshPtr that
        // GetMesh returned.
        Property(t, "Mesh", [](const MeshCollider& c) { return c.GetMesh(); },
                 [](MeshCollider& c, MeshPtr m) { c.SetMesh(std::move(m)); });
    });
    WP_REGISTER_COMPONENT(Joint, "Joint", DescribeJoint);
    WP_REGISTER_COMPONENT(HingeJoint, "HingeJoint", [](TypeBuilder<HingeJoint>& t) {
        t.Base<Joint>();
        t.Field("Axis", &HingeJoint::Axis)
            .Field("UseLimits", &HingeJoint::UseLimits)
            .Field("Limits", &HingeJoint::Limits)
            .Field("UseSpring", &HingeJoint::UseSpring)
            .Field("Spring", &HingeJoint::Spring);
    });
    WP_REGISTER_COMPONENT(ConfigurableJoint, "ConfigurableJoint", [](TypeBuilder<ConfigurableJoint>& t) {
        t.Base<Joint>();
        // Axis is listed by both joint types and not by DescribeJoint, so changing one entry
        // leaves the other alone.
        t.Field("Axis", &ConfigurableJoint::Axis)
            .Field("SecondaryAxis", &ConfigurableJoint::SecondaryAxis)
            .Field("LowTwistLimit", &ConfigurableJoint::LowTwistLimit)
            .Field("HighTwistLimit", &ConfigurableJoint::HighTwistLimit)
            .Field("Swing1Limit", &ConfigurableJoint::Swing1Limit)
            .Field("Swing2Limit", &ConfigurableJoint::Swing2Limit)
            .Field("TargetRotation", &ConfigurableJoint::TargetRotation)
            .Field("DriveSpring", &ConfigurableJoint::DriveSpring)
            .Field("DriveDamper", &ConfigurableJoint::DriveDamper);
    });
    WP_REGISTER_COMPONENT(PhysicsWheel, "PhysicsWheel", DescribeWheel);
}

}  // namespace engine::types
