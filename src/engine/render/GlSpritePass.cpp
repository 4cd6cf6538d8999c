// Particles and ribbon trails: camera-facing quads built on the CPU each frame into one streaming
// buffer, one draw per run of quads sharing a sprite texture (in the game: one for the view).
#include <algorithm>
#include <cstddef>

#include "engine/render/GlCommon.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderFrame.h"

namespace engine {

using gl::Uniform;

void GlDevice::InitSprites() {
    glGenVertexArrays(1, &_spriteVao);
    glGenBuffers(1, &_spriteVbo);
    glGenBuffers(1, &_spriteIbo);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVbo);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, Color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, Additive)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _spriteIbo);  // part of the vertex array's state
    glBindVertexArray(0);
}

void GlDevice::ReleaseSprites() {
    glDeleteVertexArrays(1, &_spriteVao);
    glDeleteBuffers(1, &_spriteVbo);
    glDeleteBuffers(1, &_spriteIbo);
    _spriteVao = _spriteVbo = _spriteIbo = 0;
}

void GlDevice::DrawSprites(const RenderFrame& f, const CameraView& v, RenderStats& stats) {
    if (f.Particles.empty() && f.Trails.empty()) return;
    _sprites.Build(f.Particles, f.Trails, v);
    const std::vector<SpriteVertex>& verts = _sprites.Vertices();
    if (verts.empty()) return;
    const size_t quads = _sprites.QuadCount();

    glBindVertexArray(_spriteVao);
    // Every quad's corners are 0 1 2, 0 2 3 from its first vertex; the pattern only ever grows.
    if (quads > _spriteIndexQuads) {
        size_t n = std::max(quads, _spriteIndexQuads * 2);
        _spriteIndexScratch.resize(n * 6);
        for (size_t q = 0; q < n; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            uint32_t* i = &_spriteIndexScratch[q * 6];
            i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 6 * sizeof(uint32_t)),
                     _spriteIndexScratch.data(), GL_STATIC_DRAW);
        _spriteIndexQuads = n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVbo);
    const size_t bytes = verts.size() * sizeof(SpriteVertex);
    if (bytes > _spriteVboBytes) _spriteVboBytes = std::max(bytes, _spriteVboBytes * 3 / 2);
    // A fresh store each time, so the driver need not wait for the last draw that read the buffer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_spriteVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());

    glUseProgram(_sprite.Id);
    Uniform(_sprite.Loc("uViewProj"), v.Projection * v.View);
    glUniform1i(_sprite.Loc("uTex"), 0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Premultiplied colour: alpha quads cover by their alpha, additive ones (alpha 0) only add.
    // The target's alpha keeps what straight alpha blending gave it.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const SpriteBatch::Run& run : _sprites.Runs()) {
        glBindTexture(GL_TEXTURE_2D, run.Sprite ? TextureHandle(run.Sprite) : _spriteTex);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.QuadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(run.FirstQuad) * 6 * sizeof(uint32_t)));
        ++stats.DrawCalls;
        ++stats.SpriteDrawCalls;
        stats.Triangles += static_cast<int64_t>(run.QuadCount) * 2;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
