#pragma once
#include "engine/render/Texture.h"

namespace engine {
class Image;
}

namespace game {

/// Shows a texture asset on a UI image (the UI draws registered CPU images, the textures are
/// material assets; each texture is registered once). A null texture clears the picture. The
/// caller keeps the texture alive while it shows it: the copy of a texture gone is dropped.
void ShowPicture(engine::Image* image, const engine::TexturePtr& texture);

}  // namespace game

#include "engine/scene/SceneScript.h"

namespace game {

/// Shows a picture asset on the image of its node (a card of the map list, an icon).
class UiPicture : public engine::SceneScript {
public:
    engine::TexturePtr Picture;
    void OnStart() override;
};

}  // namespace game
