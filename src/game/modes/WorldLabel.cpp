#include "game/modes/WorldLabel.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {
// Most of a map's labels are beyond reach or behind the view, and the full projection costs a view
// and a projection matrix per label per frame. The depth along the camera's forward settles those
// cases at a fraction of that. The slack is far above the rounding between this and the projection's
// own depth (under 0.1 % of the distances for coordinates under 10 km), so the result is the
// same; a point in the slack band, a far-flung camera or anything not finite takes the full path.
bool ClearlyHidden(const engine::Camera& cam, const engine::Vec3& world, float maxDistance) {
    const engine::SceneNode* n = cam.Node();
    if (!n) return false;
    const engine::Vec3 eye = n->Position();
    const float reach = glm::length(world) + glm::length(eye);
    if (!(reach < 1e4f)) return false;
    const engine::Vec3 forward = n->Rotation() * engine::math::Forward;
    const float depth = glm::dot(world - eye, forward);
    const float slack = 0.01f * reach + 0.1f;
    return depth > maxDistance + slack || depth < cam.NearClip - slack;
}
}  // namespace

std::optional<engine::Vec2> WorldLabel::ScreenPoint(engine::Vec3 world, float maxDistance) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return std::nullopt;
    if (ClearlyHidden(*cam, world, maxDistance)) return std::nullopt;
    const engine::Vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= cam->NearClip || p.z > maxDistance) return std::nullopt;
    const engine::Vec4 rect = cam->PixelRect();
    // The camera counts pixels up from the bottom, the UI down from the top.
    return engine::Vec2(p.x, rect.y + rect.w - (p.y - rect.y));
}

void WorldLabel::OnStart() {
    auto* canvas = Node()->GetComponent<engine::Canvas>();
    if (!canvas) return;
    canvas->RenderMode = engine::Canvas::Mode::WorldSpace;
    const float maxDistance = MaxDistance;
    canvas->WorldToScreen = [maxDistance](engine::Vec3 world) { return ScreenPoint(world, maxDistance); };
}

}  // namespace game
