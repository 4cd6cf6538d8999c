/*
 * Keeps a queue of world positions, oldest first: Update drops expired points from the front even
 * when not emitting, then appends the node's position.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/render/ComponentList.h"
#include "engine/scene/SceneNode.h"

namespace engine {

TrailRenderer::TrailRenderer() { ComponentList<TrailRenderer>::Add(this); }
TrailRenderer::~TrailRenderer() { ComponentList<TrailRenderer>::Remove(this); }

void TrailRenderer::Update(double now) {
    while (!_points.empty() && now - _points.front().Time >= static_cast<double>(Time)) _points.pop_front();
    if (!Emitting || !Node()) return;
    Vec3 p = Node()->Position();
    // An empty trail takes a point at once, as there is no last one to measure from.
    if (_points.empty() || glm::distance(_points.back().Position, p) >= MinVertexDistance)
        _points.push_back({p, now});
}

}  // namespace engine
