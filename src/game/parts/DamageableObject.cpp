#include "game/parts/DamageableObject.h"

#include "engine/mesh/MeshHolder.h"
#include "engine/scene/SceneNode.h"

namespace game {

void DamageableObject::OnCreated() {
    InitDamageObject();
    LocalCenterPoint();
}

void DamageableObject::InitDamageObject() {
    if (IsInited) return;
    IsInited = true;
    InitHealth = Health;
    HealthPercent = InitHealth > 0 ? 1.0f : 0.0f;
}

void DamageableObject::RefreshPercent() {
    // A part set up with no health has nothing to be a percentage of.
    HealthPercent = InitHealth > 0 ? engine::math::Clamp01(Health / InitHealth) : 0.0f;
}

float DamageableObject::GetClampedDamage(float damage) const {
    return engine::math::Clamp(damage, 0.0f, MaxDamage);
}

void DamageableObject::SetDamage(float damage) {
    damage = GetClampedDamage(damage);
    if (IsDead()) return;
    Health -= damage;
    RefreshPercent();
    OnChangeHealthAction.SafeInvoke(-damage);
    if (Health <= 0) {
        OnDeathAction.SafeInvoke();
        DoDeath();
    }
}

void DamageableObject::Kill() {
    if (IsDead()) return;
    // Listeners read the new health, as after any other damage (the dashboard colours the part from it).
    float lost = Health;
    HealthPercent = 0;
    Health = 0;
    OnChangeHealthAction.SafeInvoke(-lost);
    OnDeathAction.SafeInvoke();
    DoDeath();
}

void DamageableObject::Death() {
    OnDeathAction.SafeInvoke();
    DoDeath();
}

void DamageableObject::RestoreObject() {
    float diff = InitHealth - Health;
    if (diff == 0) return;
    Health = InitHealth;
    HealthPercent = InitHealth > 0 ? 1.0f : 0.0f;
    OnChangeHealthAction.SafeInvoke(diff);
}

engine::MeshHolder* DamageableObject::GetMeshHolder() {
    if (!_meshHolderLooked && Node()) {
        _meshHolderLooked = true;
        _meshHolder.Reset(Node()->GetComponent<engine::MeshHolder>());
    }
    return _meshHolder.Get();
}

engine::Vec3 DamageableObject::LocalCenterPoint() {
    if (_centerComputed) return _localCenterPoint;
    _centerComputed = true;
    auto* holder = GetMeshHolder();
    // No holder, or a holder whose mesh has no vertices: the local origin.
    if (holder && holder->SharedMesh() && !holder->SharedMesh()->Vertices.empty())
        _localCenterPoint = holder->SharedMesh()->Centroid();
    return _localCenterPoint;
}

}  // namespace game
