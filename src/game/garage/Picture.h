#pragma once
#include "engine/render/Texture.h"

namespace engine {
class Image;
}

namespace game {

/// Shows a texture asset on a UI image (the UI draws registered CPU images, the textures are
/// material assets; each texture is registered once). A null texture clears the picture.
void ShowPicture(engine::Image* image, const engine::TexturePtr& texture);

}  // namespace game
