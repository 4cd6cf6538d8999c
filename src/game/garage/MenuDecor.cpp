/*
 * Turns one node and flips another's hit testing every frame.
 */
#include "game/garage/MenuDecor.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace game {

void ShopLight::OnFrame() {
    // Frame time keeps the speed steady: 15 degrees per second over 0.02 s is 0.3 degrees.
    Node()->Rotate(engine::Vec3(0, 0, 1), DegreesPerSecond * engine::Time::DeltaTime(), engine::Space::Self);
}

void DynamicScrollHandle::OnStart() {
    _image.Reset(Node()->GetComponent<engine::Image>());
    _scrollRect.Reset(Node()->GetComponentInParent<engine::ScrollRect>());
}

void DynamicScrollHandle::OnFrame() {
    if (_image) _image->RaycastTarget = !_image->RaycastTarget;
}

}  // namespace game
