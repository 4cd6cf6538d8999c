#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/Fwd.h"
#include "engine/scene/EngineModule.h"

namespace engine {

/// The physics world: one Bullet world stepped once per fixed step. Each FixedStep moves bodies
/// whose nodes were moved by code, applies wheel forces, steps, writes poses back to the nodes,
/// then delivers contacts, triggers and broken joints (after the step, in a sorted order).
class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world created last (null when none).
    static PhysicsWorld* Instance() { return s_instance; }

    void FixedStep(float dt) override;
    /// One step by hand, regardless of AutoSimulation (s, > 0).
    void Simulate(float dt);
    /// Off: FixedStep does nothing; game code calls Simulate.
    bool AutoSimulation = true;

    Vec3 Gravity() const { return _gravity; }
    /// m/s², default (0, -9.81, 0).
    void SetGravity(const Vec3& g);

    /// Layers 0..31; by default every pair collides.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    /// Bit i set when layer collides with layer i.
    uint32_t LayerCollisionMask(int layer) const;
    /// {"ignore": [[a, b], ...]}; resets to all-collide first. False (and the matrix untouched)
    /// on bad JSON, with a reason in *error.
    bool LoadLayerMatrix(const std::string& json, std::string* error = nullptr);
    /// The same from a file (the project's settings/physics.json); a missing file keeps the matrix.
    bool LoadLayerMatrixFile(const std::string& path);

    /// Steps taken so far.
    int64_t StepCount() const { return _stepCount; }
    /// Contact points closer than this count as touching (m).
    float ContactOffset = 0.01f;

    // Engine side (components register here).
    struct Impl;
    Impl& Internal() { return *_impl; }

private:
    void Step(float dt);

    static PhysicsWorld* s_instance;
    std::unique_ptr<Impl> _impl;
    Vec3 _gravity{0, -9.81f, 0};
    uint32_t _matrix[32];
    int64_t _stepCount = 0;
};

}  // namespace engine
