/*
 * Turns particle systems and trails into quads facing one view. Build starts over each time: a
 * system or trail appends its vertices, then EndRun closes them into a run, so the two steps must
 * alternate. Only neighbouring runs are joined, which keeps the blending order intact.
 */
#include "engine/render/SpriteBatch.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void SpriteBatch::Build(const std::vector<const ParticleSystem*>& systems,
                        const std::vector<const TrailRenderer*>& trails, const CameraView& view) {
    _vertices.clear();
    _runs.clear();
    for (const ParticleSystem* ps : systems) {
        AddParticles(*ps, view);
        EndRun(ps->Sprite.get());
    }
    for (const TrailRenderer* t : trails) {
        AddTrail(*t, view);
        EndRun(nullptr);
    }
}

// The last run's end marks where the new quads begin: with a last run of FirstQuad 4 and QuadCount
// 3, and 10 quads in all, the new ones are 7 to 9. If nothing was added, no run is made.
void SpriteBatch::EndRun(Texture* sprite) {
    uint32_t end = static_cast<uint32_t>(QuadCount());
    uint32_t start = _runs.empty() ? 0 : _runs.back().FirstQuad + _runs.back().QuadCount;
    if (end == start) return;
    if (!_runs.empty() && _runs.back().Sprite == sprite) _runs.back().QuadCount += end - start;
    else _runs.push_back({sprite, start, end - start});
}

void SpriteBatch::AddParticles(const ParticleSystem& ps, const CameraView& v) {
    const auto& parts = ps.Particles();
    const bool additive = ps.Blend == ParticleBlend::Additive;
    const float add = additive ? 1.0f : 0.0f;
    _order.clear();
    for (size_t i = 0; i < parts.size(); ++i)
        _order.emplace_back(glm::dot(parts[i].Position - v.Position, v.Forward), static_cast<uint32_t>(i));
    // Alpha blending needs far-to-near; additive does not care.
    if (!additive) std::sort(_order.begin(), _order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [depth, i] : _order) {
        // Judged by the particle's centre. Additive particles are unsorted, so a near one says
        // nothing about those after it and the loop must go on.
        if (depth < v.Near) continue;
        const Particle& pt = parts[i];
        Color c = ps.ParticleColor(pt);
        Vec4 col(ToLinear(c), c.a);
        float h = ps.ParticleSize(pt) * 0.5f;
        Vec3 r = v.Right * h, u = v.Up * h;
        _vertices.push_back({pt.Position - r - u, {0, 0}, col, add});
        _vertices.push_back({pt.Position + r - u, {1, 0}, col, add});
        _vertices.push_back({pt.Position + r + u, {1, 1}, col, add});
        _vertices.push_back({pt.Position - r + u, {0, 1}, col, add});
    }
}

void SpriteBatch::AddTrail(const TrailRenderer& t, const CameraView& v) {
    const auto& pts = t.Points();
    if (pts.size() < 2) return;
    // Age counts from the newest point, not from the clock: with a Time of 2, a point 0.5 s older
    // than the head has age 0.25, a quarter of the way from start to end width and colour.
    const double head = pts.back().Time;
    const float life = std::max(t.Time, 1e-4f);
    const float add = t.Additive ? 1.0f : 0.0f;
    const bool flat = glm::dot(t.FlatNormal, t.FlatNormal) > 0;
    // Half the ribbon's width across the point, and its colour there.
    auto side = [&](size_t i, Vec4& col) {
        // At either end the point itself stands in for the missing neighbour.
        Vec3 a = pts[i > 0 ? i - 1 : i].Position, b = pts[i + 1 < pts.size() ? i + 1 : i].Position;
        Vec3 along = math::Normalized(b - a);
        Vec3 toCam = flat ? t.FlatNormal : math::Normalized(v.Position - pts[i].Position);
        float age = math::Clamp01(static_cast<float>((head - pts[i].Time) / life));
        float width = math::LerpUnclamped(t.StartWidth, t.EndWidth, age);
        Color c = Color::Lerp(t.StartColor, t.EndColor, age);
        col = Vec4(ToLinear(c), c.a);
        return math::Normalized(glm::cross(along, toCam)) * (width * 0.5f);
    };
    Vec4 c0, c1;
    Vec3 s0 = side(0, c0);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec3 s1 = side(i + 1, c1);
        const Vec3& p0 = pts[i].Position;
        const Vec3& p1 = pts[i + 1].Position;
        // V stays at 0.5, so the texture varies only across the ribbon, not along it.
        _vertices.push_back({p0 - s0, {0, 0.5f}, c0, add});
        _vertices.push_back({p0 + s0, {1, 0.5f}, c0, add});
        _vertices.push_back({p1 + s1, {1, 0.5f}, c1, add});
        _vertices.push_back({p1 - s1, {0, 0.5f}, c1, add});
        s0 = s1;
        c0 = c1;
    }
}

}  // namespace engine
