#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/garage/MaterialType.h"

namespace game {

/// Helpers the appearance windows share.
namespace appearance {

/// The member named by `key` ("metallic", "matte", "metal"); false for any other text.
bool ParseMaterialType(const std::string& key, MaterialType& out);
/// The finish floats of body paint ("_Metallic", "_Glossiness"): metallic 0.02/1, matte 0/0, metal 1/1.
void ApplyPaintFinish(engine::Material& m, MaterialType type);
/// The finish floats of rims ("_Metallic", "_Smoothness"): metallic 0.5/1, matte 0/0, metal 1/1.
void ApplyWheelFinish(engine::Material& m, MaterialType type);
/// Puts a copy of `paint` with the finish in every material slot of `r` that `isSlot` names; each
/// renderer gets its own copy, so a finish set on one car stays on that car.
void Repaint(engine::MeshRenderer& r, const engine::Material& paint, MaterialType finish,
             const std::function<bool(const engine::MaterialPtr&)>& isSlot);
/// A name without the " (Instance)" that a renderer's own copies carry.
std::string StripInstance(std::string name);
/// A small square picture of one colour (row icons of colour items).
engine::TexturePtr Swatch(const engine::Color& color);

}  // namespace appearance
}  // namespace game
