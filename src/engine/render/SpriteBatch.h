#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ParticleSystem;
class TrailRenderer;
class Texture;
struct CameraView;

/// One corner of a sprite quad: world position, texture coordinate, linear colour and alpha, and
/// 1 where the quad adds light rather than covering what is behind it.
struct SpriteVertex {
    Vec3 Position{0};
    Vec2 Uv{0};
    Vec4 Color{0};
    float Additive = 0;
};

static_assert(sizeof(SpriteVertex) == 10 * sizeof(float), "the GL vertex layout is packed floats");

/// A view's particles and trails as one list of quads (four corners each, drawn with one shared
/// index pattern) in the order they are blended: the systems in the frame's order, each system's
/// alpha particles far to near, then the trails. Quads of one sprite texture in a row form a run,
/// one draw each; alpha and additive quads share runs because both blend premultiplied. The lists
/// are kept from frame to frame, so steady effects allocate nothing.
class SpriteBatch {
public:
    struct Run {
        Texture* Sprite = nullptr;  ///< null: the built-in soft round sprite
        uint32_t FirstQuad = 0;
        uint32_t QuadCount = 0;
    };

    void Build(const std::vector<const ParticleSystem*>& systems, const std::vector<const TrailRenderer*>& trails,
               const CameraView& view);
    const std::vector<SpriteVertex>& Vertices() const { return _vertices; }
    const std::vector<Run>& Runs() const { return _runs; }
    size_t QuadCount() const { return _vertices.size() / 4; }

private:
    void AddParticles(const ParticleSystem& ps, const CameraView& view);
    void AddTrail(const TrailRenderer& t, const CameraView& view);
    // Closes the quads added since the last call into a run of this sprite.
    void EndRun(Texture* sprite);

    std::vector<SpriteVertex> _vertices;
    std::vector<Run> _runs;
    std::vector<std::pair<float, uint32_t>> _order;  // depth along the view, particle index
};

}  // namespace engine
