// Copies of one mesh with one material (barrels, cones, blocks, a car's four wheels) drawn as one
// instanced call: each copy's model and normal matrices go in a per-instance buffer.
#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/GlCommon.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace engine {

namespace {
constexpr GLuint FirstInstanceAttribute = 4;  // mat4 model at 4..7, mat3 normal matrix at 8..10
constexpr size_t ModelFloats = 16, NormalFloats = 9;
}  // namespace

bool GlDevice::CanInstance(const DrawItem& a, const DrawItem& b) {
    return a.MeshData == b.MeshData && a.SubMesh == b.SubMesh && a.Mat == b.Mat && !a.Block && !b.Block &&
           a.ReceiveShadows == b.ReceiveShadows && !a.Palette && !b.Palette;
}

namespace {
// std140, 64 slots each: model matrices, normal matrices widened to mat4, then per part the
// linear albedo and alpha, the emission and metallic, the glossiness.
constexpr size_t PaletteSlots = 64, Mat4Floats = 16;
constexpr size_t PaletteNormals = PaletteSlots * Mat4Floats, PaletteAlbedo = 2 * PaletteSlots * Mat4Floats,
                 PaletteEmission = PaletteAlbedo + PaletteSlots * 4, PaletteSurface = PaletteEmission + PaletteSlots * 4,
                 PaletteFloats = PaletteSurface + PaletteSlots * 4;
constexpr size_t PaletteBytes = PaletteFloats * sizeof(float);
constexpr uint32_t NoPalette = UINT32_MAX;

void FillPalette(const DrawItem& item, float* buf) {
    const size_t n = std::min<size_t>(item.PaletteSize, PaletteSlots);
    for (size_t i = 0; i < n; ++i) {
        const Mat4& m = item.Palette[i];
        std::copy_n(&m[0][0], Mat4Floats, buf + i * Mat4Floats);
        // The same values a part drawn on its own gets as uniforms.
        glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
        float* d = buf + PaletteNormals + i * Mat4Floats;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) d[c * 4 + r] = nm[c][r];
        float* al = buf + PaletteAlbedo + i * 4;
        float* em = buf + PaletteEmission + i * 4;
        if (!item.PartMats || !item.PartMats[i]) {
            std::fill_n(al, 4, 0.0f);
            std::fill_n(em, 4, 0.0f);
            buf[PaletteSurface + i * 4] = 0;
            continue;
        }
        const Material::SurfaceValues& s = item.PartMats[i]->Surface();
        al[0] = s.Albedo.x, al[1] = s.Albedo.y, al[2] = s.Albedo.z, al[3] = s.Albedo.w;
        em[0] = s.Emission.x, em[1] = s.Emission.y, em[2] = s.Emission.z, em[3] = s.Metallic;
        buf[PaletteSurface + i * 4] = s.Glossiness;
    }
}
}  // namespace

void GlDevice::UploadPalettes(const RenderFrame& f) {
    if (!_paletteStride) {
        // A range bound to a block must start at a multiple of the driver's alignment.
        GLint align = 0;
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
        const size_t a = align > 0 ? static_cast<size_t>(align) : 256;
        _paletteStride = (PaletteBytes + a - 1) / a * a;
    }
    // Only what some pass draws: an item in a camera's list, or one casting into a cascade.
    _itemDrawn.assign(f.Items.size(), 0);
    for (const CameraView& v : f.Cameras) {
        for (uint32_t i : v.Opaque) _itemDrawn[i] = 1;
        for (uint32_t i : v.Transparent) _itemDrawn[i] = 1;
    }
    _paletteSlot.assign(f.Items.size(), NoPalette);
    uint32_t slots = 0;
    for (size_t i = 0; i < f.Items.size(); ++i) {
        const DrawItem& item = f.Items[i];
        if (!item.Palette) continue;
        bool drawn = _itemDrawn[i] != 0;
        for (int c = 0; c < _plannedCascades && !drawn; ++c) drawn = CastsIntoCascade(f, item, c);
        if (drawn) _paletteSlot[i] = slots++;
    }
    if (slots == 0) return;
    const size_t strideFloats = _paletteStride / sizeof(float);
    auto& buf = _paletteScratch;
    // Slots past a palette's parts are never read (a vertex names one of its own parts): no clearing.
    buf.resize(strideFloats * slots);
    for (size_t i = 0; i < f.Items.size(); ++i)
        if (_paletteSlot[i] != NoPalette) FillPalette(f.Items[i], buf.data() + strideFloats * _paletteSlot[i]);
    if (!_paletteUbo) glGenBuffers(1, &_paletteUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, _paletteUbo);
    // A fresh store each frame: the driver need not wait for last frame's draws to finish reading.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(buf.size() * sizeof(float)), buf.data(), GL_STREAM_DRAW);
}

void GlDevice::BindPalette(uint32_t item) {
    const uint32_t slot = item < _paletteSlot.size() ? _paletteSlot[item] : NoPalette;
    if (slot == NoPalette || !_paletteUbo) return;
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, _paletteUbo, static_cast<GLintptr>(slot * _paletteStride),
                      static_cast<GLsizeiptr>(PaletteBytes));
}

void GlDevice::DrawInstanced(const RenderFrame& f, const uint32_t* items, size_t count, const GpuMesh& g,
                             size_t subMesh, bool withNormals, RenderStats& stats) {
    if (!_instanceVbo) glGenBuffers(1, &_instanceVbo);
    const size_t stride = ModelFloats + (withNormals ? NormalFloats : 0);
    auto& buf = _instanceScratch;
    buf.resize(count * stride);
    for (size_t i = 0; i < count; ++i) {
        const Mat4& m = f.Items[items[i]].Model;
        float* d = buf.data() + i * stride;
        std::copy_n(&m[0][0], ModelFloats, d);
        if (withNormals) {
            // The same matrix the one-at-a-time path sends as a uniform.
            glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
            std::copy_n(&nm[0][0], NormalFloats, d + ModelFloats);
        }
    }
    glBindVertexArray(g.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buf.size() * sizeof(float)), buf.data(), GL_STREAM_DRAW);
    const GLsizei bytes = static_cast<GLsizei>(stride * sizeof(float));
    GLuint used = 0;
    for (GLuint c = 0; c < 4; ++c, ++used) {
        glEnableVertexAttribArray(FirstInstanceAttribute + c);
        glVertexAttribPointer(FirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, bytes,
                              reinterpret_cast<void*>(c * 4 * sizeof(float)));
        glVertexAttribDivisor(FirstInstanceAttribute + c, 1);
    }
    if (withNormals)
        for (GLuint c = 0; c < 3; ++c, ++used) {
            glEnableVertexAttribArray(FirstInstanceAttribute + 4 + c);
            glVertexAttribPointer(FirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, bytes,
                                  reinterpret_cast<void*>((ModelFloats + c * 3) * sizeof(float)));
            glVertexAttribDivisor(FirstInstanceAttribute + 4 + c, 1);
        }
    auto [first, indexCount] = g.SubRanges[subMesh];
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    ++stats.DrawCalls;
    ++stats.InstancedDrawCalls;
    stats.Triangles += static_cast<int64_t>(indexCount / 3) * static_cast<int64_t>(count);
    // The mesh's array object is shared with single draws, which read their matrices from uniforms.
    for (GLuint c = 0; c < used; ++c) {
        glVertexAttribDivisor(FirstInstanceAttribute + c, 0);
        glDisableVertexAttribArray(FirstInstanceAttribute + c);
    }
}

void GlDevice::DrawShadowCasters(const RenderFrame& f, std::vector<uint32_t>& casters, int modelLoc, int instancedLoc,
                                 RenderStats& stats) {
    // Depth only: the material does not matter, so copies of a mesh group across materials too.
    std::sort(casters.begin(), casters.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem &x = f.Items[a], &y = f.Items[b];
        if (x.MeshData != y.MeshData) return x.MeshData < y.MeshData;
        if (x.SubMesh != y.SubMesh) return x.SubMesh < y.SubMesh;
        return a < b;
    });
    for (size_t i = 0; i < casters.size();) {
        const DrawItem& item = f.Items[casters[i]];
        size_t end = i + 1;
        while (end < casters.size() && f.Items[casters[end]].MeshData == item.MeshData &&
               f.Items[casters[end]].SubMesh == item.SubMesh)
            ++end;
        GpuMesh* g = Upload(*item.MeshRef);
        if (item.SubMesh < g->SubRanges.size() && g->SubRanges[item.SubMesh].second != 0) {
            if (end - i > 1) {
                glUniform1i(instancedLoc, 1);
                DrawInstanced(f, casters.data() + i, end - i, *g, item.SubMesh, false, stats);
                glUniform1i(instancedLoc, 0);
            } else {
                // One renderer's next sub-meshes sit right after this one in the index buffer: a
                // single draw covers them all.
                auto [first, count] = g->SubRanges[item.SubMesh];
                while (end < casters.size()) {
                    const DrawItem& next = f.Items[casters[end]];
                    bool single = end + 1 == casters.size() || f.Items[casters[end + 1]].MeshData != next.MeshData ||
                                  f.Items[casters[end + 1]].SubMesh != next.SubMesh;
                    if (next.MeshData != item.MeshData || !single || next.SubMesh >= g->SubRanges.size() ||
                        g->SubRanges[next.SubMesh].first != first + count ||
                        std::memcmp(&next.Model, &item.Model, sizeof(Mat4)) != 0)
                        break;
                    count += g->SubRanges[next.SubMesh].second;
                    ++end;
                }
                glBindVertexArray(g->Vao);
                gl::Uniform(modelLoc, item.Model);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
                ++stats.DrawCalls;
                stats.Triangles += count / 3;
            }
        }
        i = end;
    }
}

}  // namespace engine
