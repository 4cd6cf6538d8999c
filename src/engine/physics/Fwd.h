/*
 * Forward-declares the physics types so headers can name them in pointers and references without
 * including their full definitions.
 */
#pragma once

namespace engine {
class PhysicsWorld;
class RigidBody;
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class ConvexHullCollider;
class MeshCollider;
class Joint;
class HingeJoint;
class ConfigurableJoint;
class PhysicsWheel;
struct Collision;
struct ContactPoint;
struct RaycastHit;
struct WheelHit;
struct FrictionCurve;
}  // namespace engine
