/*
 * Breaks and mends the glass of a damageable part. InitDamageObject has to run first: it caches
 * the renderer, its material list and the car's shard sound player, which the later steps work
 * from. DoDeath swaps one slot of that list or, with no broken material, hides the renderer, and
 * RestoreObject undoes whichever was done.
 */
#include "game/damage/GlassDO.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"

namespace game {

void GlassDO::InitDamageObject() {
    if (IsInited) return;
    DamageableObject::InitDamageObject();
    if (ShardsParticles) ShardsParticles->Node()->SetActive(false);
    _renderer.Reset(Node()->GetComponent<engine::MeshRenderer>());
    if (_renderer) {
        _materials = _renderer->Materials();
        // Taken before a break can overwrite the slot, since RestoreObject puts this material
        // back.
        if (HasGlassSlot()) DefaultGlassMaterial = _materials[static_cast<size_t>(GlassMaterialIndex)];
    }
    if (auto* car = Node()->GetComponentInParent<CarController>())
        for (auto& c : car->Node()->Components())
            if (auto* s = dynamic_cast<IGlassShardsSound*>(c.get())) {
                _sound = s;
                _soundComponent.Reset(c.get());
                break;
            }
}

bool GlassDO::HasGlassSlot() const {
    // An empty list fails too, so index 0 is rejected when there are no materials.
    return GlassMaterialIndex >= 0 && static_cast<size_t>(GlassMaterialIndex) < _materials.size();
}

void GlassDO::SetGlassSlot(const engine::MaterialPtr& material) {
    if (!_renderer || !HasGlassSlot()) return;
    _materials[static_cast<size_t>(GlassMaterialIndex)] = material;
    _renderer->SetMaterials(_materials);
}

void GlassDO::DoDeath() {
    if (_renderer) {
        if (BrokenGlassMaterial)
            SetGlassSlot(BrokenGlassMaterial);
        else
            _renderer->SetEnabled(false);
    }
    if (ShardsParticles) {
        ShardsParticles->Node()->SetActive(true);
        ShardsParticles->Play();
    }
    // _sound is a plain pointer, so the reference to its component is checked with it.
    if (_sound && _soundComponent) _sound->PlayGlassShards(SoundShardsType, Node()->Position());
}

void GlassDO::RestoreObject() {
    DamageableObject::RestoreObject();
    if (_renderer) {
        if (BrokenGlassMaterial)
            SetGlassSlot(DefaultGlassMaterial);
        else
            _renderer->SetEnabled(true);
    }
    if (ShardsParticles) ShardsParticles->Node()->SetActive(false);
}

}  // namespace game
