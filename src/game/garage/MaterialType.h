#pragma once

namespace game {

/// The finish of a paint: how metallic and glossy the material is.
enum class MaterialType : int { metallic = 0, matte = 1, metal = 2 };

}  // namespace game
