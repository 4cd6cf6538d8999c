#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Image;
class ScrollRect;
}  // namespace engine

namespace game {

/// Slowly turns a showroom light about its local z axis.
class ShopLight : public engine::SceneScript {
public:
    float DegreesPerSecond = 15;
    void OnFrame() override;
};

/// A scroll handle's image takes hits every other frame, so a drag that starts on it reaches the
/// scroll list under it as often as the handle.
class DynamicScrollHandle : public engine::SceneScript {
public:
    void OnStart() override;
    void OnFrame() override;

private:
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::ScrollRect> _scrollRect;
};

}  // namespace game
