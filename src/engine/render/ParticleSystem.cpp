/*
 * Emits, ages and moves particles on the CPU and works out their current colour and size.
 * Simulate() first advances the live particles, then turns elapsed time into new ones through
 * Emit(), which takes its start values from the cone shape, the settings or the caller's
 * overrides. Play(), Stop() and Clear() act on this system and those below its node, while
 * Simulate() touches this one alone.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/ComponentList.h"
#include "engine/scene/SceneNode.h"

namespace engine {

ParticleSystem::ParticleSystem() { ComponentList<ParticleSystem>::Add(this); }
ParticleSystem::~ParticleSystem() { ComponentList<ParticleSystem>::Remove(this); }

void ParticleSystem::OnCreated() {
    if (PlayOnAwake) {
        _playing = true;
        _time = 0;
    }
}

std::vector<ParticleSystem*> ParticleSystem::SelfAndChildren() const {
    if (!Node()) return {const_cast<ParticleSystem*>(this)};
    return Node()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play() {
    for (ParticleSystem* p : SelfAndChildren()) {
        // A system that is already playing keeps its time, so calling Play() again does not
        // lengthen a one-shot effect.
        if (!p->_playing) p->_time = 0;
        p->_playing = true;
    }
}

void ParticleSystem::Stop(bool clear) {
    for (ParticleSystem* p : SelfAndChildren()) {
        p->_playing = false;
        // Dropping the saved fraction keeps it from counting towards the first particle after the
        // next Play().
        p->_emitDebt = 0;
        if (clear) p->_particles.clear();
    }
}

void ParticleSystem::Clear() {
    for (ParticleSystem* p : SelfAndChildren()) p->_particles.clear();
}

Vec3 ParticleSystem::ShapeDirection(Vec3& localOffset) {
    // Uniform over the cone's solid angle, so wide cones are not bunched at the axis.
    float half = math::Clamp(ConeAngle, 0.0f, 90.0f) * Deg2Rad;
    float cosT = 1.0f - _random.Value() * (1.0f - std::cos(half));
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = _random.Value() * 2.0f * Pi;
    // The square root spreads points evenly over the disc's area; without it they would crowd the
    // centre. The same phi serves offset and direction, so particles lean outwards.
    float r = ConeRadius * std::sqrt(_random.Value());
    localOffset = {std::cos(phi) * r, std::sin(phi) * r, 0.0f};
    return {std::cos(phi) * sinT, std::sin(phi) * sinT, cosT};
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Emit(EmitParams{});
}

void ParticleSystem::Emit(const EmitParams& e) {
    if (static_cast<int>(_particles.size()) >= std::max(MaxParticles, 0)) return;
    Particle p;
    Vec3 offset{0};
    // Drawn even when both position and velocity are overridden, so overrides do not shift the
    // random sequence for later particles.
    Vec3 dir = ShapeDirection(offset);
    SceneNode* n = Node();
    Vec3 origin = n ? n->Position() : Vec3(0);
    Quat rot = n ? n->Rotation() : Quat(1, 0, 0, 0);
    p.Position = e.Position ? *e.Position : origin + rot * offset;
    p.Velocity = e.Velocity ? *e.Velocity : rot * dir * StartSpeed;
    p.StartSize = e.StartSize ? *e.StartSize : StartSize;
    // The floor keeps Age / Lifetime finite in ParticleColor() and ParticleSize().
    p.Lifetime = std::max(e.StartLifetime ? *e.StartLifetime : StartLifetime, 1e-4f);
    p.StartColor = e.StartColor ? *e.StartColor : StartColor;
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 g{0, -9.81f * GravityModifier, 0};
    // Dividing keeps the factor between 0 and 1 however long the step, so drag cannot reverse a
    // particle: Drag 4 with dt 0.25 halves the velocity.
    const float damp = Drag > 0 ? 1.0f / (1.0f + Drag * dt) : 1.0f;
    size_t out = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) continue;
        p.Velocity = (p.Velocity + g * dt) * damp;
        p.Position += p.Velocity * dt;
        // Survivors move down over the expired ones in their old order; out never passes i.
        _particles[out++] = p;
    }
    _particles.resize(out);

    if (!_playing) return;
    _time += dt;
    if (!Looping && _time >= Duration) {
        _playing = false;
        return;
    }
    _emitDebt += std::max(EmissionRate, 0.0f) * dt;
    // Whole particles are emitted and the fraction is carried over: at rate 10 and dt 0.25 the
    // debt of 2.5 emits 2, and the next step reaches 3.0 and emits 3.
    int n = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(n);
    Emit(n);
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
    float t = math::Clamp01(p.Age / p.Lifetime);
    Color m = Color::Lerp(Color::White(), EndColor, t);
    return {p.StartColor.r * m.r, p.StartColor.g * m.g, p.StartColor.b * m.b, p.StartColor.a * m.a};
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    float t = math::Clamp01(p.Age / p.Lifetime);
    return p.StartSize * math::LerpUnclamped(1.0f, EndSizeMultiplier, t);
}

}  // namespace engine
