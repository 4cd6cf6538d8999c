#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

/// One live particle (world space).
struct Particle {
    Vec3 Position{0};
    Vec3 Velocity{0};  ///< m/s
    float StartSize = 1;  ///< m
    float Lifetime = 1;   ///< s
    float Age = 0;        ///< s
    Color StartColor = Color::White();
};

/// Per-particle overrides for ParticleSystem::Emit; unset fields take the system's settings.
struct EmitParams {
    std::optional<Vec3> Position = std::nullopt;     ///< world, m
    std::optional<Vec3> Velocity = std::nullopt;     ///< world, m/s
    std::optional<float> StartSize = std::nullopt;   ///< m
    std::optional<float> StartLifetime = std::nullopt;  ///< s
    std::optional<Color> StartColor = std::nullopt;
};

enum class ParticleBlend { Alpha, Additive };

/// CPU particles simulated in the render module's after-frame pass with scaled time and drawn as
/// camera-facing soft round sprites. Emission shape: a cone along the node's +Z.
class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    bool WantsFrameCalls() const override { return false; }
    void OnCreated() override;

    // Settings.
    float StartSize = 0.5f;        ///< m
    float StartLifetime = 2.0f;    ///< s
    Color StartColor = Color::White();
    float StartSpeed = 2.0f;       ///< m/s along the emission direction
    float GravityModifier = 0.0f;  ///< multiple of 9.81 m/s² downwards
    float Drag = 0.0f;             ///< 1/s, velocity damping
    float EmissionRate = 10.0f;    ///< particles per second while playing
    float ConeAngle = 25.0f;       ///< half angle, degrees, 0..90
    float ConeRadius = 0.0f;       ///< m, radius of the emitting disc
    int MaxParticles = 1000;
    bool Looping = true;
    float Duration = 5.0f;         ///< s of emission per cycle when not looping
    bool PlayOnAwake = true;
    /// Colour multiplier reached at the end of a particle's life (default fades out).
    Color EndColor{1, 1, 1, 0};
    float EndSizeMultiplier = 1.0f;  ///< size at the end of life relative to StartSize
    ParticleBlend Blend = ParticleBlend::Alpha;
    /// Sprite; null uses the built-in soft round sprite.
    TexturePtr Sprite;

    /// Emits count particles from the shape with the settings above.
    void Emit(int count);
    /// Emits one particle with the given overrides.
    void Emit(const EmitParams& params);
    /// Starts emitting (this system and the systems below it).
    void Play();
    /// Stops emitting (this system and the ones below it); clear also removes live particles.
    void Stop(bool clear = false);
    /// Removes live particles of this system and the ones below it.
    void Clear();
    bool IsPlaying() const { return _playing; }
    size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    void Seed(uint64_t seed) { _random.Seed(seed); }

    /// Advances the particles by dt seconds (render module side; tests may call it directly).
    void Simulate(float dt);
    /// Colour and size of a particle now.
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;

private:
    std::vector<ParticleSystem*> SelfAndChildren() const;
    Vec3 ShapeDirection(Vec3& localOffset);

    std::vector<Particle> _particles;
    Random _random{7};
    bool _playing = false;
    float _time = 0;
    float _emitDebt = 0;
};

}  // namespace engine
