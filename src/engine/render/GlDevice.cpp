/*
 * Owns the OpenGL side of a frame: it builds the shader programs once, then turns each RenderFrame
 * into a picture in _frameFbo and copies that to the window. Render drives the order: shadows,
 * cameras into a multisampled HDR target, resolve, post passes, overlay, present. Meshes and
 * overlay images are uploaded on first use and cached with a version, so only changed data is sent
 * again. The window's context must be current for all of this. GL state carries over from one pass
 * to the next, so moving a pass can break the one after it.
 */
#include "engine/render/GlDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlCommon.h"
#include "engine/render/GlShaders.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Texture.h"

namespace engine {

namespace gl {

// Expects w * h * 4 bytes and gives the caller a name to delete. The new texture stays bound to
// the active unit, which TextureHandle relies on to change its filter afterwards. The first row
// lands at v = 0, so the picture's top is sampled there.
GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool srgb, bool mips, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // Without mipmaps the minifying filter must not ask for them, or the texture counts as
    // incomplete and cannot be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return t;
}

// Overwrites both names without deleting what they held, so callers release the old target first.
// The texture and framebuffer are left bound, and the contents are undefined until something is
// drawn. An incomplete framebuffer is only logged.
void MakeColorTarget(GLuint& fbo, GLuint& tex, int width, int height, GLenum format, GLenum type) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render: a colour target is incomplete");
}

// Zeroing the names makes a second call harmless and lets the release methods run on targets that
// were never made.
void DeleteTarget(GLuint& fbo, GLuint& tex) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    fbo = tex = 0;
}

}  // namespace gl

namespace {

using gl::MakeTexture;
using gl::Uniform;

// Returns 0 on failure after logging the reason, so Build can test the result as a flag; the
// failed shader object is deleted here.
GLuint Compile(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Shader '") + name + "' does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Looks in the item's override block first, then in the material, and the fallback applies only
// when the material has no such colour either.
Color BlockOr(const std::map<std::string, Color>* block, const Material& m, const char* name, const Color& fallback) {
    if (block) {
        auto it = block->find(name);
        if (it != block->end()) return it->second;
    }
    return m.GetColor(name, fallback);
}

// A soft round sprite: bright centre, smooth falloff to a transparent rim.
std::vector<uint8_t> SoftDisc(int size) {
    // Four bytes per pixel, with the size widened before multiplying so the product is not
    // computed as int.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres mapped to -1..1: with size 64 the first column lies at
            // -0.984 and the last at 0.984, so the disc is symmetric.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Corners lie further than 1 from the centre and clamp to zero. Halfway out, a is 0.5
            // and the smoothstep keeps it at 0.5, stored as 128; at a quarter of the way 0.75
            // becomes 0.84.
            float a = math::Clamp01(1.0f - r);
            a = a * a * (3 - 2 * a);
            size_t i = (static_cast<size_t>(y) * size + x) * 4;
            // White even where fully transparent, so filtering near the rim does not mix in a dark
            // colour.
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return px;
}

}  // namespace

// Asks GL once per name and remembers the answer. A missing uniform is remembered as -1, which
// glUniform calls ignore, so callers need not check for uniforms the shader compiler removed.
int GlDevice::Program::Loc(const char* name) {
    auto it = Locations.find(name);
    if (it != Locations.end()) return it->second;
    int loc = glGetUniformLocation(Id, name);
    Locations.emplace(name, loc);
    return loc;
}

// Compiles and links one program into p. Both stages are compiled before either is tested, so
// errors in both reach the log. After a failed link p keeps its id, which the release code
// deletes.
bool GlDevice::Build(Program& p, const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) return false;
    p.Id = glCreateProgram();
    glAttachShader(p.Id, v);
    glAttachShader(p.Id, f);
    glLinkProgram(p.Id);
    // The linked program no longer needs the shader objects; GL frees them once nothing has them
    // attached.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.Id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.Id, sizeof log, nullptr, log);
        Log::Error(std::string("Shader '") + name + "' does not link: " + log);
        return false;
    }
    return true;
}

// Builds the shaders and the objects that do not depend on frame size. The chain stops at the
// first program that fails, leaving _ok false, and Render then returns at once. Sized targets wait
// for the first Render, and the depth of field programs for their first use.
GlDevice::GlDevice(RenderWindow* window) : _window(window) {
    _window->MakeCurrent();
    _ok = Build(_lit, shaders::MeshVertex, shaders::LitFragment, "lit") &&
          Build(_shadow, shaders::ShadowVertex, shaders::ShadowFragment, "shadow") &&
          Build(_sky, shaders::SkyVertex, shaders::SkyFragment, "sky") &&
          Build(_tonemap, shaders::FullscreenVertex, shaders::TonemapFragment, "tonemap") &&
          Build(_sprite, shaders::SpriteVertex, shaders::SpriteFragment, "sprite") &&
          Build(_overlay, shaders::OverlayVertex, shaders::OverlayFragment, "overlay") &&
          Build(_bright, shaders::FullscreenVertex, shaders::BrightFragment, "bright") &&
          Build(_blur, shaders::FullscreenVertex, shaders::BlurFragment, "blur") &&
          Build(_ssao, shaders::FullscreenVertex, shaders::SsaoFragment, "ssao") &&
          Build(_fxaa, shaders::FullscreenVertex, shaders::FxaaFragment, "fxaa");
    // Points the palette block of both programs at binding 0, so one bound buffer range serves the
    // lit and the shadow pass. A program without the block is skipped.
    for (Program* p : {&_lit, &_shadow})
        if (GLuint block = p->Id ? glGetUniformBlockIndex(p->Id, "PartPalette") : GL_INVALID_INDEX;
            block != GL_INVALID_INDEX)
            glUniformBlockBinding(p->Id, block, 0);
    // Core GL refuses to draw with no vertex array bound, so passes that take no vertex attributes
    // bind this empty one.
    glGenVertexArrays(1, &_emptyVao);
    // Stands in wherever TextureHandle or OverlayHandle has no usable image.
    const uint8_t white[4] = {255, 255, 255, 255};
    _whiteTex = MakeTexture(1, 1, white, false, false, true);
    auto disc = SoftDisc(64);
    _spriteTex = MakeTexture(64, 64, disc.data(), false, true, false);

    InitSprites();

    glGenVertexArrays(1, &_overlayVao);
    glGenBuffers(1, &_overlayVbo);
    glGenBuffers(1, &_overlayIbo);
    // The vertex array records the attribute layout and the index buffer binding, so it is bound
    // before both and unbound after, where later buffer calls cannot alter it.
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
    const GLsizei ostride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ostride, reinterpret_cast<void*>(offsetof(Vertex2D, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ostride, reinterpret_cast<void*>(offsetof(Vertex2D, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ostride, reinterpret_cast<void*>(offsetof(Vertex2D, Tint)));
    glBindVertexArray(0);
}

// The context is made current first, because GL deletes names in whichever context is current.
// Textures made by TextureHandle are kept by their Texture objects and are not walked here.
GlDevice::~GlDevice() {
    _window->MakeCurrent();
    // The window was handed _frameFbo by Render and must forget it before ReleaseTargets deletes
    // it.
    _window->ClearCaptureFramebuffer();
    for (auto& [k, m] : _meshes) {
        glDeleteVertexArrays(1, &m.Vao);
        glDeleteBuffers(1, &m.Vbo);
        glDeleteBuffers(1, &m.Ibo);
    }
    for (auto& [k, t] : _overlayTextures) glDeleteTextures(1, &t.Handle);
    if (_instanceVbo) glDeleteBuffers(1, &_instanceVbo);
    if (_paletteUbo) glDeleteBuffers(1, &_paletteUbo);
    ReleaseTargets();
    ReleasePostTargets();
    ReleaseDepthOfField();
    ReleaseShadowMaps();
    for (Program* p : {&_lit, &_shadow, &_sky, &_tonemap, &_sprite, &_overlay, &_bright, &_blur, &_ssao, &_fxaa})
        if (p->Id) glDeleteProgram(p->Id);
    glDeleteVertexArrays(1, &_emptyVao);
    ReleaseSprites();
    glDeleteVertexArrays(1, &_overlayVao);
    glDeleteBuffers(1, &_overlayVbo);
    glDeleteBuffers(1, &_overlayIbo);
    glDeleteTextures(1, &_whiteTex);
    glDeleteTextures(1, &_spriteTex);
    CollectGarbage();
}

// Leaves _width, _height and _samples alone. EnsureTargets compares only those, so code that
// releases the targets and carries on must also change them, or the next frame would draw into
// deleted names.
void GlDevice::ReleaseTargets() {
    if (_sceneFbo) glDeleteFramebuffers(1, &_sceneFbo);
    if (_sceneColor) glDeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth) glDeleteRenderbuffers(1, &_sceneDepth);
    if (_resolveDepth) glDeleteTextures(1, &_resolveDepth);
    gl::DeleteTarget(_resolveFbo, _resolveTex);
    gl::DeleteTarget(_frameFbo, _frameTex);
    gl::DeleteTarget(_ldrFbo, _ldrTex);
    _sceneFbo = _sceneColor = _sceneDepth = _resolveDepth = 0;
}

// Makes the multisampled scene target, the resolve target with its depth texture, and two 8-bit
// targets, all of one size. Nothing happens while size and sample count stay the same.
void GlDevice::EnsureTargets(int width, int height, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison: on hardware with at most 4 samples, a request for 8 is stored
    // as 4 and the next request for 8 matches, so the targets are not rebuilt every frame. A
    // request of 1 or less becomes 0, a plain buffer.
    samples = std::min(samples <= 1 ? 0 : samples, static_cast<int>(maxSamples));
    if (width == _width && height == _height && samples == _samples) return;
    ReleaseTargets();
    _width = width;
    _height = height;
    _samples = samples;
    glGenRenderbuffers(1, &_sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, width, height);
    glGenRenderbuffers(1, &_sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &_sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render: the scene target is incomplete");

    gl::MakeColorTarget(_resolveFbo, _resolveTex, width, height, GL_RGBA16F, GL_FLOAT);
    // The resolved depth feeds the screen-space occlusion.
    glGenTextures(1, &_resolveDepth);
    glBindTexture(GL_TEXTURE_2D, _resolveDepth);
    // Uses the same format as the scene's depth buffer, because a depth blit requires both sides
    // to match.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Filtering would average near and far depths into a distance where nothing lies.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // MakeColorTarget calls in between may bind other framebuffers, so the one meant is bound
    // again before attaching.
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _resolveDepth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render: the resolve target is incomplete");
    gl::MakeColorTarget(_frameFbo, _frameTex, width, height, GL_RGBA8, GL_UNSIGNED_BYTE);
    gl::MakeColorTarget(_ldrFbo, _ldrTex, width, height, GL_RGBA8, GL_UNSIGNED_BYTE);
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version moved. Vertices are
// interleaved and all sub-meshes share one index buffer, with SubRanges telling them apart. The
// pointer refers to a cache entry, which the sweep at the end of Render may erase, so it must not
// be kept across frames.
GlDevice::GpuMesh* GlDevice::Upload(const MeshPtr& mesh) {
    const Mesh* m = mesh.get();
    auto it = _meshes.find(m);
    if (it != _meshes.end()) {
        // The key is only an address. Locking the weak owner shows whether the entry belongs to
        // this mesh or to a dead one whose address was used again.
        auto owner = it->second.Owner.lock();
        if (owner.get() == m && it->second.Version == m->Version()) {
            it->second.Used = true;
            return &it->second;
        }
    }
    GpuMesh& g = _meshes[m];
    // A stale entry keeps its GL objects and only gets new contents.
    if (!g.Vao) {
        glGenVertexArrays(1, &g.Vao);
        glGenBuffers(1, &g.Vbo);
        glGenBuffers(1, &g.Ibo);
    }
    g.Owner = mesh;
    g.Version = m->Version();
    g.Used = true;
    const size_t n = m->Vertices.size();
    // The part number is used only when every vertex has one; otherwise the mesh goes up in the
    // plain layout.
    const bool parts = !m->Parts.empty() && m->Parts.size() == n;
    const size_t F = parts ? 10 : 9;  // position, normal, uv, occlusion (, part)
    // Starts at zero, so vertices beyond the end of a shorter normal or UV list get zeros.
    // Occlusion falls back to 1 instead, further down.
    std::vector<float> data(n * F, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * F];
        d[0] = m->Vertices[i].x;
        d[1] = m->Vertices[i].y;
        d[2] = m->Vertices[i].z;
        if (i < m->Normals.size()) {
            d[3] = m->Normals[i].x;
            d[4] = m->Normals[i].y;
            d[5] = m->Normals[i].z;
        }
        if (i < m->Uvs.size()) {
            d[6] = m->Uvs[i].x;
            d[7] = m->Uvs[i].y;
        }
        d[8] = i < m->Occlusion.size() ? m->Occlusion[i] : 1.0f;
        if (parts) d[9] = m->Parts[i];
    }
    std::vector<uint32_t> indices;
    g.SubRanges.clear();
    // Each sub-mesh gets a range, even an empty one, so a sub-mesh number indexes SubRanges
    // directly. Sub-meshes of 300 and 150 indices give (0, 300) and (300, 150), counted in indices
    // and not bytes.
    for (const SubMesh& s : m->SubMeshes) {
        uint32_t first = static_cast<uint32_t>(indices.size());
        // Out-of-range indices would read past the buffer on some drivers; drop those triangles.
        for (size_t t = 0; t + 2 < s.Indices.size(); t += 3)
            if (s.Indices[t] < n && s.Indices[t + 1] < n && s.Indices[t + 2] < n)
                indices.insert(indices.end(), {s.Indices[t], s.Indices[t + 1], s.Indices[t + 2]});
        g.SubRanges.emplace_back(first, static_cast<uint32_t>(indices.size()) - first);
    }
    // Bound before the buffers, because the index buffer binding is stored in whichever vertex
    // array is current.
    glBindVertexArray(g.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // 36 bytes per vertex, or 40 with the part number; the offsets below follow the order in which
    // the floats were written above.
    const GLsizei stride = F * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    if (parts) {
        glEnableVertexAttribArray(11);
        glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
    } else {
        // The vertex array may be reused from a version of the mesh that had parts, and it would
        // still have this attribute enabled with the old stride.
        glDisableVertexAttribArray(11);
    }
    return &g;
}

// Gives the GL name for a texture, uploading it on first use and after a version change. Null and
// empty textures get the white one, so callers can bind the result without a test. An upload binds
// the new texture to the active unit, so the unit must be chosen before calling.
uint32_t GlDevice::TextureHandle(Texture* tex) {
    if (!tex || tex->Width() <= 0 || tex->Height() <= 0) return _whiteTex;
    uint32_t ctx = _window->ContextId();
    if (tex->GpuContext != ctx) {
        tex->GpuHandle = 0;  // a name from an earlier context means nothing here
        tex->GpuContext = ctx;
    }
    if (tex->GpuHandle && tex->GpuVersion == tex->Version()) return tex->GpuHandle;
    // Reached only for a name of this context whose version is old; names of another context were
    // set to zero above and are not deleted here.
    if (tex->GpuHandle) glDeleteTextures(1, &tex->GpuHandle);
    bool mips = tex->Filter == TextureFilter::Trilinear;
    tex->GpuHandle = MakeTexture(tex->Width(), tex->Height(), tex->Pixels().data(), tex->Srgb, mips,
                                 tex->Wrap == TextureWrap::Repeat);
    // Works on the texture MakeTexture has just left bound, replacing its linear filters.
    if (tex->Filter == TextureFilter::Point) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    tex->GpuVersion = tex->Version();
    return tex->GpuHandle;
}

// The overlay's counterpart of TextureHandle, with the GPU copies held by the device and keyed by
// id. Id 0, unknown ids and images with too few bytes draw white and make no cache entry.
uint32_t GlDevice::OverlayHandle(TextureId id) {
    if (id == 0) return _whiteTex;
    const Image2D* img = TextureRegistry::Get(id);
    if (!img || img->Width <= 0 || img->Height <= 0 ||
        img->Rgba.size() < static_cast<size_t>(img->Width) * img->Height * 4)
        return _whiteTex;
    OverlayTexture& t = _overlayTextures[id];
    // Tells the periodic sweep in Render that the image is still being drawn.
    t.Used = true;
    // The image pointer is compared as well as the version, so another image under the same id is
    // uploaded even when both versions are equal.
    if (t.Handle && t.Image == img && t.Version == img->Version) return t.Handle;
    if (t.Handle) glDeleteTextures(1, &t.Handle);
    t.Handle = MakeTexture(img->Width, img->Height, img->Rgba.data(), false, false, false);
    t.Image = img;
    t.Version = img->Version;
    return t.Handle;
}

// Deletes the textures queued for this window's context, which has to be current. Render calls it
// before drawing and the destructor as its last step.
void GlDevice::CollectGarbage() {
    auto dead = GpuGarbage::TakeTextures(_window->ContextId());
    if (!dead.empty()) glDeleteTextures(static_cast<GLsizei>(dead.size()), dead.data());
}

// Sends the lit program what stays the same for a whole camera, leaving DrawItems only the values
// that change per item. The shadow values come from members, so the frame's shadows must be
// planned before this runs.
void GlDevice::SetFrameUniforms(const RenderFrame& f, const CameraView& v, const Mat4& viewProj) {
    Program& p = _lit;
    glUseProgram(p.Id);
    const RenderEnvironment& env = f.Environment;
    Uniform(p.Loc("uViewProj"), viewProj);
    Uniform(p.Loc("uCameraPos"), v.Position);
    Uniform(p.Loc("uSunDir"), f.Sun.Direction);
    // With no sun the colour is black, so the direction, which is sent regardless, adds no light.
    Uniform(p.Loc("uSunColor"), f.Sun.Present ? f.Sun.Color : Vec3(0));
    Uniform(p.Loc("uSkyZenith"), ToLinear(env.SkyZenith));
    Uniform(p.Loc("uSkyHorizon"), ToLinear(env.SkyHorizon));
    Uniform(p.Loc("uGround"), ToLinear(env.Ground));
    glUniform1f(p.Loc("uAmbient"), env.AmbientIntensity);
    // Lights past MaxLights are dropped from the end of the list, so its order decides which ones
    // count.
    int n = static_cast<int>(std::min(f.Lights.size(), MaxLights));
    glUniform1i(p.Loc("uLightCount"), n);
    // Each light packs into three vec4s and a float: position with range, colour with type,
    // direction with the outer cone's cosine, and the inner cosine apart.
    float pos[MaxLights * 4], col[MaxLights * 4], dir[MaxLights * 4], inner[MaxLights];
    for (int i = 0; i < n; ++i) {
        const LightItem& l = f.Lights[static_cast<size_t>(i)];
        pos[i * 4] = l.Position.x, pos[i * 4 + 1] = l.Position.y, pos[i * 4 + 2] = l.Position.z, pos[i * 4 + 3] = l.Range;
        col[i * 4] = l.Color.x, col[i * 4 + 1] = l.Color.y, col[i * 4 + 2] = l.Color.z;
        col[i * 4 + 3] = static_cast<float>(l.Type);
        dir[i * 4] = l.Direction.x, dir[i * 4 + 1] = l.Direction.y, dir[i * 4 + 2] = l.Direction.z;
        dir[i * 4 + 3] = l.CosOuter;
        inner[i] = l.CosInner;
    }
    // With no lights the arrays are uninitialised and stay unsent; the count of 0 has already gone
    // up.
    if (n > 0) {
        glUniform4fv(p.Loc("uLightPos"), n, pos);
        glUniform4fv(p.Loc("uLightColor"), n, col);
        glUniform4fv(p.Loc("uLightDir"), n, dir);
        glUniform1fv(p.Loc("uLightCosInner"), n, inner);
    }
    Uniform(p.Loc("uCameraForward"), v.Forward);
    glUniform1i(p.Loc("uShadowOn"), _cascades > 0 ? 1 : 0);
    glUniform1i(p.Loc("uCascadeCount"), _cascades);
    glUniformMatrix4fv(p.Loc("uShadowMatrix"), MaxCascades, GL_FALSE, glm::value_ptr(_shadowMatrix[0]));
    glUniform4f(p.Loc("uCascadeFar"), _cascadeFar[0], _cascadeFar[1], _cascadeFar[2], 0);
    glUniform4f(p.Loc("uShadowNormalBias"), _cascadeNormalBias[0], _cascadeNormalBias[1], _cascadeNormalBias[2], 0);
    glUniform1f(p.Loc("uShadowStrength"), f.Sun.ShadowStrength);
    glUniform1f(p.Loc("uShadowTexel"), _shadowTexel);
    glUniform1i(p.Loc("uFogOn"), env.Fog ? 1 : 0);
    Uniform(p.Loc("uFogColor"), ToLinear(env.FogColor));
    glUniform1f(p.Loc("uFogDensity"), env.FogDensity);
    glUniform1i(p.Loc("uMainTex"), 0);
    glUniform1i(p.Loc("uShadowMap"), 1);
    glUniform1i(p.Loc("uBumpMap"), 2);
    glActiveTexture(GL_TEXTURE1);
    // The shadow map lives on unit 1 for the whole camera. DrawItems touches units 0 and 2 only,
    // so it must not be disturbed there.
    glBindTexture(GL_TEXTURE_2D_ARRAY, _cascades > 0 ? _shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
}

// Draws a list of item indices with the lit program, which must be current with its frame uniforms
// set. Material state is sent only when it changes. Opaque neighbours are joined into instanced
// draws or longer index ranges, while transparent items are drawn one by one in list order,
// because blending depends on it.
void GlDevice::DrawItems(const RenderFrame& f, const std::vector<uint32_t>& items, bool transparent,
                         RenderStats& stats) {
    Program& p = _lit;
    const GLint locModel = p.Loc("uModel"), locNormal = p.Loc("uNormalMatrix"), locAlbedo = p.Loc("uAlbedo"),
                locMetal = p.Loc("uMetallic"), locGloss = p.Loc("uGlossiness"), locEmit = p.Loc("uEmission"),
                locUnlit = p.Loc("uUnlit"), locST = p.Loc("uMainTexST"), locRecv = p.Loc("uReceiveShadows"),
                locBumpOn = p.Loc("uBumpOn"), locBumpScale = p.Loc("uBumpScale"), locInstanced = p.Loc("uInstanced"),
                locPalette = p.Loc("uPaletteOn");
    glUniform1i(locInstanced, 0);
    glUniform1i(locPalette, 0);
    // No material, override or culling state is assumed from earlier passes, so the first item
    // drawn sets all of it.
    const Material* current = nullptr;
    bool blockSet = false;
    int cull = -1;
    for (size_t at = 0; at < items.size(); ++at) {
        const uint32_t idx = items[at];
        const DrawItem& item = f.Items[idx];
        // An upload can bind other vertex arrays and buffers, so it comes before this item's own
        // vertex array is bound.
        GpuMesh* g = Upload(*item.MeshRef);
        // Skips a sub-mesh the mesh does not have, or one left with no triangles after bad indices
        // were dropped.
        if (item.SubMesh >= g->SubRanges.size() || g->SubRanges[item.SubMesh].second == 0) continue;
        const Material& m = *item.Mat;
        // An item with overrides always sends its values, and so does the item after it: the
        // uniforms still hold the override colours even if the material is the same.
        if (&m != current || item.Block || blockSet) {
            const Material::SurfaceValues& surface = m.Surface();
            if (item.Block) {
                Color albedo = BlockOr(item.Block, m, "_Color", Color::White());
                Color emit = BlockOr(item.Block, m, "_EmissionColor", Color::Black());
                Vec3 a = ToLinear(albedo);
                glUniform4f(locAlbedo, a.x, a.y, a.z, albedo.a);
                Uniform(locEmit, ToLinear(emit));
            } else {
                glUniform4fv(locAlbedo, 1, &surface.Albedo.x);
                Uniform(locEmit, surface.Emission);
            }
            glUniform1f(locMetal, surface.Metallic);
            glUniform1f(locGloss, surface.Glossiness);
            glUniform1i(locUnlit, m.Shader() == ShaderKind::Unlit ? 1 : 0);
            Vec2 off = m.GetTextureOffset("_MainTex"), scale = m.GetTextureScale("_MainTex");
            glUniform4f(locST, off.x, off.y, scale.x, scale.y);
            TexturePtr tex = m.MainTexture();
            glBindTexture(GL_TEXTURE_2D, TextureHandle(tex.get()));
            TexturePtr bump = f.Quality.NormalMaps ? m.GetTexture("_BumpMap") : nullptr;
            glUniform1i(locBumpOn, bump ? 1 : 0);
            if (bump) {
                glUniform1f(locBumpScale, m.GetFloat("_BumpScale", 1.0f));
                // Unit 2 is selected before TextureHandle runs, so an upload triggered here binds
                // to unit 2 and not over the main texture on unit 0.
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, TextureHandle(bump.get()));
                glActiveTexture(GL_TEXTURE0);
            }
            // Additive materials add their full colour to what is there, others are mixed by
            // alpha. Opaque items skip this because blending is off for them.
            if (transparent) glBlendFunc(m.Additive ? GL_ONE : GL_SRC_ALPHA, m.Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            int wantCull = m.TwoSided ? 0 : 1;
            if (wantCull != cull) {
                (wantCull ? glEnable : glDisable)(GL_CULL_FACE);
                cull = wantCull;
            }
            current = &m;
            blockSet = item.Block != nullptr;
        }
        // Sent for every item, since two items with one material may differ in it.
        glUniform1i(locRecv, item.ReceiveShadows ? 1 : 0);
        // Opaque copies of this mesh and material that follow in the sorted list go in one draw.
        size_t run = 1;
        if (!transparent)
            while (at + run < items.size() && CanInstance(item, f.Items[items[at + run]])) ++run;
        if (run > 1) {
            glUniform1i(locInstanced, 1);
            DrawInstanced(f, items.data() + at, run, *g, item.SubMesh, true, stats);
            glUniform1i(locInstanced, 0);
            // The loop adds one more: a run of 3 starting at 5 moves to 7 here and goes on at 8.
            at += run - 1;
            continue;
        }
        // A merged group takes its matrices from the palette uploaded before the passes, found by
        // item index, so no model matrix is sent.
        if (item.Palette) {
            BindPalette(idx);
            glUniform1i(locPalette, 1);
        } else {
            Uniform(locModel, item.Model);
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scale: stretching x by 2 halves a normal's x.
            glm::mat3 nm = glm::inverseTranspose(glm::mat3(item.Model));
            glUniformMatrix3fv(locNormal, 1, GL_FALSE, glm::value_ptr(nm));
        }
        glBindVertexArray(g->Vao);
        auto [first, count] = g->SubRanges[item.SubMesh];
        // The next sub-meshes of this mesh, placed and painted alike, that follow it in the index
        // buffer (a map's neighbouring cells) go in the same draw.
        while (!transparent && !item.Palette && at + 1 < items.size()) {
            // Joins only when nothing the shader sees would differ and the ranges touch: (0, 300)
            // followed by (300, 150) becomes one draw of 450 indices. Matrices are compared byte
            // by byte, so even a tiny difference ends the run.
            const DrawItem& next = f.Items[items[at + 1]];
            if (next.MeshData != item.MeshData || next.Mat != item.Mat || next.Block || item.Block || next.Palette ||
                next.ReceiveShadows != item.ReceiveShadows || next.SubMesh >= g->SubRanges.size() ||
                g->SubRanges[next.SubMesh].first != first + count ||
                std::memcmp(&next.Model, &item.Model, sizeof(Mat4)) != 0)
                break;
            // If the next item starts a run of instances, it is left for the outer loop, which can
            // draw the whole run at once.
            if (at + 2 < items.size() && CanInstance(next, f.Items[items[at + 2]])) break;
            count += g->SubRanges[next.SubMesh].second;
            ++at;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
        // Switched off again because items without a palette do not set it themselves.
        if (item.Palette) glUniform1i(locPalette, 0);
        ++stats.DrawCalls;
        stats.Triangles += count / 3;
    }
}

// Draws one camera into its rectangle of the scene target: opaque items, then sky, then
// transparent items and sprites. It returns with the scissor test on, so Render turns that off
// after the last camera.
void GlDevice::DrawCamera(const RenderFrame& f, const CameraView& v, RenderStats& stats) {
    GLint x = static_cast<GLint>(v.PixelRect.x), y = static_cast<GLint>(v.PixelRect.y);
    GLsizei w = static_cast<GLsizei>(v.PixelRect.z), h = static_cast<GLsizei>(v.PixelRect.w);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glViewport(x, y, w, h);
    // Clears ignore the viewport but obey the scissor, so without it one camera's clear would wipe
    // the others' rectangles.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    // A depth clear writes nothing while the depth mask is off.
    glDepthMask(GL_TRUE);
    Mat4 viewProj = v.Projection * v.View;
    if (v.Clear == CameraClear::SolidColor) {
        Vec3 c = ToLinear(v.Background);
        glClearColor(c.x, c.y, c.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Colour is kept in the other modes, so a camera can draw over what earlier ones left, or
        // over the black Render cleared to.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // left-handed world: front faces wind clockwise on screen
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    SetFrameUniforms(f, v, viewProj);
    DrawItems(f, v.Opaque, false, stats);
    _passTimes.Mark("opaque");
    if (v.Clear == CameraClear::Sky) {
        DrawSky(f, viewProj, stats);
        // DrawSky switched programs, and DrawItems sets its uniforms on whichever program is
        // current.
        glUseProgram(_lit.Id);
        _passTimes.Mark("sky");
    }
    glEnable(GL_BLEND);
    // Transparent items are still hidden by opaque ones in front, but write no depth, so they do
    // not cut out one another.
    glDepthMask(GL_FALSE);
    DrawItems(f, v.Transparent, true, stats);
    glDepthMask(GL_TRUE);
    _passTimes.Mark("transparent");
    DrawSprites(f, v, stats);
    _passTimes.Mark("sprites");
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void GlDevice::DrawSky(const RenderFrame& f, const Mat4& viewProj, RenderStats& stats) {
    // At the far plane behind the opaque scene, so covered pixels fail the depth test early.
    glDepthFunc(GL_LEQUAL);
    // Sky pixels keep the cleared depth, and the mask is set back at the end for the passes that
    // follow.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(_sky.Id);
    const RenderEnvironment& env = f.Environment;
    Uniform(_sky.Loc("uInvViewProj"), glm::inverse(viewProj));
    Uniform(_sky.Loc("uSkyZenith"), ToLinear(env.SkyZenith));
    Uniform(_sky.Loc("uSkyHorizon"), ToLinear(env.SkyHorizon));
    Uniform(_sky.Loc("uGround"), ToLinear(env.Ground));
    // Without a sun a fixed downward direction is sent with a black colour, so no disc is lit.
    Uniform(_sky.Loc("uSunDir"), f.Sun.Present ? f.Sun.Direction : Vec3(0, -1, 0));
    Uniform(_sky.Loc("uSunColor"), f.Sun.Present ? f.Sun.Color : Vec3(0));
    glUniform1f(_sky.Loc("uSunSize"), env.SunDiscSize);
    glUniform1i(_sky.Loc("uFogOn"), env.Fog ? 1 : 0);
    Uniform(_sky.Loc("uFogColor"), ToLinear(env.FogColor));
    glUniform1f(_sky.Loc("uCloudCover"), env.CloudCover);
    Uniform(_sky.Loc("uCloudColor"), ToLinear(env.CloudColor));
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
    glDepthMask(GL_TRUE);
}

// Draws the 2-D list over the picture. It binds no framebuffer and sets no viewport, so it lands
// wherever the step before it was drawing. Depth test and culling are left off on return.
void GlDevice::DrawOverlay(const DrawList2D& list, int width, int height, RenderStats& stats) {
    if (list.Commands.empty() || list.Vertices.empty() || list.Indices.empty()) return;
    // Writes vertices and commands to reusable members, while the indices are uploaded straight
    // from the list, so merged commands still refer to the original index order.
    MergeOverlayCommands(list, _overlayVertices, _overlayCommands);
    glUseProgram(_overlay.Id);
    glUniform2f(_overlay.Loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_overlay.Loc("uTex"), 0);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_overlayVertices.size() * sizeof(Vertex2D)),
                 _overlayVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices.size() * sizeof(uint32_t)),
                 list.Indices.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a factor of one, so the target's alpha builds up as coverage and is not scaled
    // down twice.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const uint32_t total = static_cast<uint32_t>(list.Indices.size());
    for (const DrawCommand2D& c : _overlayCommands) {
        // The start is checked first because the subtraction below is unsigned and would wrap.
        // With 900 indices in total, a command for 120 from 840 is cut to 60.
        if (c.IndexCount == 0 || c.FirstIndex >= total) continue;
        uint32_t count = std::min(c.IndexCount, total - c.FirstIndex);
        if (c.Clip) {
            // Clip rectangles come top-left based; GL scissors are bottom-left based.
            int cx = static_cast<int>(std::floor(c.ClipRect.x)), cw = static_cast<int>(std::ceil(c.ClipRect.z));
            int ch = static_cast<int>(std::ceil(c.ClipRect.w));
            // In a 720 high frame, a clip 50 high starting 100 below the top gets its lower edge
            // at 720 - 100 - 50 = 570.
            int cy = height - static_cast<int>(std::floor(c.ClipRect.y)) - ch;
            if (cw <= 0 || ch <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(cx, cy, cw, ch);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, OverlayHandle(c.Texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(c.FirstIndex) * sizeof(uint32_t)));
        ++stats.DrawCalls;
        stats.Triangles += count / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Draws and presents one frame. It does nothing if a shader failed to build or the frame has no
// area, so the last picture stays. Pass times and the split counts in stats are filled along the
// way.
void GlDevice::Render(const RenderFrame& f, RenderStats& stats) {
    if (!_ok || f.Width <= 0 || f.Height <= 0) return;
    _window->MakeCurrent();
    CollectGarbage();
    for (auto& [k, m] : _meshes) m.Used = false;
    // Targets come first, since the passes below bind them by name and a size change replaces
    // those names.
    EnsureTargets(f.Width, f.Height, f.Quality.Msaa);
    EnsureShadowMaps(f.Quality.ShadowResolution, f.Quality.ShadowCascades);
    EnsurePostTargets(f);
    // Keeps GL from converting colours on write, so targets store exactly what the shaders output.
    glDisable(GL_FRAMEBUFFER_SRGB);
    _passTimes.BeginFrame();

    // Shadow planning and palettes come before any drawing: SetFrameUniforms reads the cascade
    // values and DrawItems only binds palettes that are already uploaded.
    PlanShadows(f);
    UploadPalettes(f);
    // The passes add to shared counters, so each share is the difference from a value saved before
    // it; the same is done for post and overlay.
    const int drawsBefore = stats.DrawCalls;
    const int64_t trianglesBefore = stats.Triangles;
    ShadowPass(f, stats);
    stats.ShadowDrawCalls = stats.DrawCalls - drawsBefore;
    stats.ShadowTriangles = stats.Triangles - trianglesBefore;
    _passTimes.Mark("shadows");

    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glViewport(0, 0, f.Width, f.Height);
    // The clear must reach the whole target, including areas no camera covers.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraView& v : f.Cameras) DrawCamera(f, v, stats);
    // Blits obey the scissor test too, so with a last camera filling the left half only that half
    // would be resolved.
    glDisable(GL_SCISSOR_TEST);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    // Averages the samples into a plain texture. Blits from a multisampled buffer need equal
    // rectangles on both sides, so scaling has to wait for the final copy.
    glBlitFramebuffer(0, 0, f.Width, f.Height, 0, 0, f.Width, f.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Depth is copied only when occlusion or depth of field is on; otherwise the texture holds
    // older contents.
    if (f.Quality.Ssao || f.DepthOfField.Enabled)
        glBlitFramebuffer(0, 0, f.Width, f.Height, 0, 0, f.Width, f.Height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    _passTimes.Mark("msaa resolve");

    const int postBefore = stats.DrawCalls;
    OcclusionPass(f, stats);
    _passTimes.Mark("ssao");
    // Changes the resolved scene in place, so the passes after it work from the blurred picture.
    DepthOfFieldPass(f, stats);
    BloomPass(f, stats);
    _passTimes.Mark("bloom");
    ResolveToFrame(f, stats);
    _passTimes.Mark("tonemap");
    stats.PostDrawCalls = stats.DrawCalls - postBefore;

    const int overlayBefore = stats.DrawCalls;
    // Comes after tone-mapping, so interface colours are not altered by it.
    if (f.Overlay) DrawOverlay(*f.Overlay, f.Width, f.Height, stats);
    stats.OverlayDrawCalls = stats.DrawCalls - overlayBefore;
    _passTimes.Mark("ui");

    // Without a window framebuffer the picture stays in _frameFbo, where a capture can still read
    // it.
    if (_window->HasDefaultFramebuffer()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The drawable may differ in size from the frame, and this copy stretches to fit.
        glm::ivec2 ds = _window->DrawableSize();
        glBlitFramebuffer(0, 0, f.Width, f.Height, 0, 0, ds.x, ds.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    // Handed over every frame, because a size change gives the framebuffer a new name.
    _window->SetCaptureFramebuffer(_frameFbo, f.Width, f.Height);
    _passTimes.Mark("present");
    _passTimes.EndFrame();

    // Drop GPU copies of meshes that died (their address may be reused by a new mesh).
    if (++_frameCounter % 120 == 0) {
        for (auto it = _meshes.begin(); it != _meshes.end();) {
            if (it->second.Owner.expired()) {
                glDeleteVertexArrays(1, &it->second.Vao);
                glDeleteBuffers(1, &it->second.Vbo);
                glDeleteBuffers(1, &it->second.Ibo);
                it = _meshes.erase(it);
            } else {
                ++it;
            }
        }
        // An image must go unused for a whole interval to be dropped: one last drawn at count 121
        // has its mark cleared at 240 and is deleted at 360.
        for (auto it = _overlayTextures.begin(); it != _overlayTextures.end();) {
            if (!it->second.Used) {
                glDeleteTextures(1, &it->second.Handle);
                it = _overlayTextures.erase(it);
            } else {
                it->second.Used = false;
                ++it;
            }
        }
    }
}

}  // namespace engine
