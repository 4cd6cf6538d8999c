#pragma once

namespace engine {
class Component;
class SceneNode;
class SceneScript;
class Scene;
class Engine;
class EngineModule;
// Defined by the physics layer.
struct Collision;
class Collider;
}  // namespace engine
