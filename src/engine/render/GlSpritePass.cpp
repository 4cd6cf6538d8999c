// Particles and ribbon trails: camera-facing quads built on the CPU each frame, one draw per system.
#include <algorithm>

#include "engine/render/GlCommon.h"
#include "engine/render/GlDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

using gl::Uniform;

void GlDevice::DrawSprites(const RenderFrame& f, const CameraView& v, RenderStats& stats) {
    if (f.Particles.empty() && f.Trails.empty()) return;
    glUseProgram(_sprite.Id);
    Uniform(_sprite.Loc("uViewProj"), v.Projection * v.View);
    glUniform1i(_sprite.Loc("uTex"), 0);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVbo);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    auto& buf = _spriteScratch;
    auto vert = [&](const Vec3& p, float u, float w, const Vec3& c, float a) {
        buf.insert(buf.end(), {p.x, p.y, p.z, u, w, c.x, c.y, c.z, a});
    };
    auto flush = [&](bool additive, GLuint tex) {
        if (buf.empty()) return;
        glUniform1i(_sprite.Loc("uAdditive"), additive ? 1 : 0);
        glBlendFunc(additive ? GL_ONE : GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buf.size() * sizeof(float)), buf.data(), GL_STREAM_DRAW);
        GLsizei n = static_cast<GLsizei>(buf.size() / 9);
        glDrawArrays(GL_TRIANGLES, 0, n);
        ++stats.DrawCalls;
        ++stats.SpriteDrawCalls;
        stats.Triangles += n / 3;
        buf.clear();
    };

    std::vector<std::pair<float, size_t>> order;
    for (const ParticleSystem* ps : f.Particles) {
        const auto& parts = ps->Particles();
        bool additive = ps->Blend == ParticleBlend::Additive;
        order.clear();
        for (size_t i = 0; i < parts.size(); ++i)
            order.emplace_back(glm::dot(parts[i].Position - v.Position, v.Forward), i);
        // Alpha blending needs far-to-near; additive does not care.
        if (!additive) std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [depth, i] : order) {
            if (depth < v.Near) continue;
            const Particle& pt = parts[i];
            Color c = ps->ParticleColor(pt);
            Vec3 lc = ToLinear(c);
            float h = ps->ParticleSize(pt) * 0.5f;
            Vec3 r = v.Right * h, u = v.Up * h;
            Vec3 p00 = pt.Position - r - u, p10 = pt.Position + r - u, p11 = pt.Position + r + u,
                 p01 = pt.Position - r + u;
            vert(p00, 0, 0, lc, c.a), vert(p10, 1, 0, lc, c.a), vert(p11, 1, 1, lc, c.a);
            vert(p00, 0, 0, lc, c.a), vert(p11, 1, 1, lc, c.a), vert(p01, 0, 1, lc, c.a);
        }
        flush(additive, ps->Sprite ? TextureHandle(ps->Sprite.get()) : _spriteTex);
    }

    double now = 0;
    for (const TrailRenderer* t : f.Trails) now = std::max(now, t->Points().back().Time);
    for (const TrailRenderer* t : f.Trails) {
        const auto& pts = t->Points();
        if (pts.size() < 2) continue;
        double head = pts.back().Time;
        float life = std::max(t->Time, 1e-4f);
        auto side = [&](size_t i, float& width, Color& col) {
            Vec3 a = pts[i > 0 ? i - 1 : i].Position, b = pts[i + 1 < pts.size() ? i + 1 : i].Position;
            Vec3 along = math::Normalized(b - a);
            Vec3 toCam = glm::dot(t->FlatNormal, t->FlatNormal) > 0 ? t->FlatNormal : math::Normalized(v.Position - pts[i].Position);
            float age = math::Clamp01(static_cast<float>((head - pts[i].Time) / life));
            width = math::LerpUnclamped(t->StartWidth, t->EndWidth, age);
            col = Color::Lerp(t->StartColor, t->EndColor, age);
            return math::Normalized(glm::cross(along, toCam));
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float w0 = 0, w1 = 0;
            Color c0, c1;
            Vec3 s0 = side(i, w0, c0);
            Vec3 s1 = side(i + 1, w1, c1);
            s0 *= w0 * 0.5f;
            s1 *= w1 * 0.5f;
            Vec3 l0 = ToLinear(c0), l1 = ToLinear(c1);
            Vec3 a0 = pts[i].Position - s0, b0 = pts[i].Position + s0;
            Vec3 a1 = pts[i + 1].Position - s1, b1 = pts[i + 1].Position + s1;
            vert(a0, 0, 0.5f, l0, c0.a), vert(b0, 1, 0.5f, l0, c0.a), vert(b1, 1, 0.5f, l1, c1.a);
            vert(a0, 0, 0.5f, l0, c0.a), vert(b1, 1, 0.5f, l1, c1.a), vert(a1, 0, 0.5f, l1, c1.a);
        }
        flush(t->Additive, _spriteTex);
    }
    glDepthMask(GL_TRUE);
}

}  // namespace engine
