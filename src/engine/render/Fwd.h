/*
 * Forward-declares render types so headers can name them without their definitions.
 */
#pragma once

namespace engine {
class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderModule;
class RenderWindow;
class Texture;
class TrailRenderer;
struct ScreenRay;
}  // namespace engine
