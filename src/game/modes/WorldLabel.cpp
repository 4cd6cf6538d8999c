#include "game/modes/WorldLabel.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace game {

void WorldLabel::OnStart() {
    auto* canvas = Node()->GetComponent<engine::Canvas>();
    if (!canvas) return;
    canvas->RenderMode = engine::Canvas::Mode::WorldSpace;
    const float maxDistance = MaxDistance;
    canvas->WorldToScreen = [maxDistance](engine::Vec3 world) -> std::optional<engine::Vec2> {
        engine::Camera* cam = engine::Camera::Main();
        if (!cam) return std::nullopt;
        const engine::Vec3 p = cam->WorldToScreenPoint(world);
        if (p.z <= cam->NearClip || p.z > maxDistance) return std::nullopt;
        const engine::Vec4 rect = cam->PixelRect();
        // The camera counts pixels up from the bottom, the UI down from the top.
        return engine::Vec2(p.x, rect.y + rect.w - (p.y - rect.y));
    };
}

}  // namespace game
