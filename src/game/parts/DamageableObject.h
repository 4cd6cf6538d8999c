#pragma once
#include <limits>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class MeshHolder;
}

namespace game {

/// A breakable part of a car: health that takes damage, dies once and can be restored.
class DamageableObject : public engine::SceneScript {
public:
    float Health = 100;                                     ///< current health; dead at <= 0
    float MaxDamage = std::numeric_limits<float>::infinity();  ///< largest damage one hit may take, >= 0

    /// Change of health: negative for damage, positive for restore.
    engine::CallbackList<float> OnChangeHealthAction;
    /// Raised once when the part dies.
    engine::CallbackList<> OnDeathAction;

    bool IsInited = false;     ///< set by InitDamageObject
    float InitHealth = 0;      ///< Health at initialisation; the restore target
    float HealthPercent = 0;   ///< Health / InitHealth, 0..1

    bool IsDead() const { return Health <= 0; }
    /// Centre of the part's mesh in its local space (the origin without a mesh holder).
    engine::Vec3 LocalCenterPoint();

    void OnCreated() override;

    /// Once: remembers the starting health.
    virtual void InitDamageObject();
    /// Damage (clamped to 0..MaxDamage); ignored by a dead part.
    virtual void SetDamage(float damage);
    /// What happens when the part dies (nothing in the base).
    virtual void DoDeath() {}
    /// Back to the starting health.
    virtual void RestoreObject();

    /// Takes all health and dies; a dead part is left alone.
    void Kill();
    /// Raises the death without changing health.
    void Death();
    /// damage limited to [0, MaxDamage].
    float GetClampedDamage(float damage) const;

protected:
    engine::MeshHolder* GetMeshHolder();

private:
    void RefreshPercent();
    engine::Ref<engine::MeshHolder> _meshHolder;
    bool _meshHolderLooked = false;
    bool _centerComputed = false;
    engine::Vec3 _localCenterPoint{0};
};

}  // namespace game
