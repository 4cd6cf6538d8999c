#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/parts/DamageableObject.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

/// How loud a glass break sounds.
enum class GlassShardsType { None = 0, Easy = 1, Medium = 2, Hard = 3 };

/// What the car's sound effects offer glass (the vehicle sound script implements it).
class IGlassShardsSound {
public:
    virtual ~IGlassShardsSound() = default;
    /// Plays the shard sound of a break at a world position.
    virtual void PlayGlassShards(GlassShardsType type, const engine::Vec3& position) = 0;
};

/// Glass that swaps to a broken material, bursts into shards and plays a shard sound when it dies.
class GlassDO : public DamageableObject {
public:
    engine::MaterialPtr BrokenGlassMaterial;            ///< none: the renderer is hidden instead
    engine::Ref<engine::ParticleSystem> ShardsParticles; ///< may be empty
    int GlassMaterialIndex = 0;                         ///< material slot of the glass, >= 0
    GlassShardsType SoundShardsType = GlassShardsType::None;

    engine::MaterialPtr DefaultGlassMaterial;  ///< the glass slot's material at initialisation

    void InitDamageObject() override;
    void DoDeath() override;
    void RestoreObject() override;

protected:
    engine::MeshRenderer* Renderer() const { return _renderer.Get(); }
    bool HasGlassSlot() const;
    void SetGlassSlot(const engine::MaterialPtr& material);

private:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::vector<engine::MaterialPtr> _materials;
    IGlassShardsSound* _sound = nullptr;
    engine::Ref<engine::Component> _soundComponent;
};

}  // namespace game
