#include "engine/render/ShadowCulling.h"

#include <algorithm>

#include "engine/render/RenderFrame.h"

namespace engine {

Frustum ShadowReceiverSlice(const CameraView& cam, float nearDepth, float farDepth, float margin) {
    Frustum f = Frustum::FromMatrix(cam.Projection * cam.View);
    const float along = glm::dot(cam.Forward, cam.Position);
    f.Planes[4] = Vec4(cam.Forward, -(along + nearDepth));
    f.Planes[5] = Vec4(-cam.Forward, along + farDepth);
    for (Vec4& p : f.Planes) p.w += margin;
    return f;
}

bool CastsIntoSlice(const Frustum& slice, const Bounds& caster, const Vec3& dir, float floorY, float texel) {
    if (glm::length(caster.Extents) < texel) return false;
    // Far enough along the light to pass below the lowest receiver; a sun from below (or level)
    // gets a long reach.
    constexpr float MaxReach = 1000.0f;
    float drop = caster.Max().y - floorY;
    float length = dir.y < -0.01f ? std::max(drop, 0.0f) / -dir.y : MaxReach;
    return slice.IntersectsSwept(caster, dir, std::min(length, MaxReach));
}

}  // namespace engine
