#pragma once
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace engine {

struct CameraView;

/// The part of a camera's view whose surfaces read one shadow cascade: its side planes between two
/// view depths, widened by `margin` metres on every side.
Frustum ShadowReceiverSlice(const CameraView& camera, float nearDepth, float farDepth, float margin);

/// Whether a caster can throw a shadow anyone sees into a cascade: its box, swept along the
/// sun's direction down to `floorY` (the lowest receiver), reaches the receiver slice, and it is
/// wider than one texel of the cascade (`texel`, m).
bool CastsIntoSlice(const Frustum& slice, const Bounds& caster, const Vec3& sunDirection, float floorY, float texel);

}  // namespace engine
