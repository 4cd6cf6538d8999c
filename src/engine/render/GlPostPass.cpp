// After the scene is drawn: screen-space occlusion, bloom, tone-mapping and edge smoothing.
#include <algorithm>

#include "engine/render/GlCommon.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderFrame.h"

namespace engine {

using gl::Uniform;

void GlDevice::ReleasePostTargets() {
    for (int i = 0; i < 2; ++i) gl::DeleteTarget(_aoFbo[i], _aoTex[i]);
    for (int i = 0; i < 4; ++i) gl::DeleteTarget(_bloomFbo[i], _bloomTex[i]);
    // Zero sizes make the next EnsurePostTargets rebuild for a real frame size.
    _postWidth = _postHeight = 0;
}

void GlDevice::EnsurePostTargets(const RenderFrame& f) {
    // Must run before the passes below: they recompute these same half, quarter and eighth sizes
    // for their viewports and trust the targets to match.
    if (f.Width == _postWidth && f.Height == _postHeight) return;
    ReleasePostTargets();
    _postWidth = f.Width;
    _postHeight = f.Height;
    // Integer halving turns a width of 1 into 0, which is no usable target, hence the floor of 1.
    int hw = std::max(1, f.Width / 2), hh = std::max(1, f.Height / 2);
    for (int i = 0; i < 2; ++i) gl::MakeColorTarget(_aoFbo[i], _aoTex[i], hw, hh, GL_RGBA8, GL_UNSIGNED_BYTE);
    int qw = std::max(1, f.Width / 4), qh = std::max(1, f.Height / 4);
    int ew = std::max(1, f.Width / 8), eh = std::max(1, f.Height / 8);
    // Half floats keep bloom values above 1, where the occlusion factor, between 0 and 1, fits in
    // 8 bits. Targets 0 and 1 are the quarter-size pair, 2 and 3 the eighth-size pair.
    for (int i = 0; i < 2; ++i) gl::MakeColorTarget(_bloomFbo[i], _bloomTex[i], qw, qh, GL_RGBA16F, GL_FLOAT);
    for (int i = 2; i < 4; ++i) gl::MakeColorTarget(_bloomFbo[i], _bloomTex[i], ew, eh, GL_RGBA16F, GL_FLOAT);
}

// Blurs along one axis only, so a full blur takes two calls with swapped textures; the source must
// not be the target's own texture. The step is in the source's uv units. Callers have already
// bound the empty vertex array and turned off depth test, blending and culling.
void GlDevice::FullscreenBlur(uint32_t sourceTex, uint32_t targetFbo, int width, int height, float dx, float dy,
                              RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, width, height);
    glUseProgram(_blur.Id);
    glUniform1i(_blur.Loc("uSource"), 0);
    glUniform2f(_blur.Loc("uStep"), dx, dy);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sourceTex);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
}

void GlDevice::OcclusionPass(const RenderFrame& f, RenderStats& stats) {
    // Cleared first, so an early return makes ResolveToFrame skip occlusion instead of reading an
    // old frame's result.
    _aoValid = false;
    if (!f.Quality.Ssao || f.ShadowCamera < 0) return;
    // One camera's projection for the whole frame: the main camera covers the screen.
    const CameraView& cam = f.Cameras[static_cast<size_t>(f.ShadowCamera)];
    int hw = std::max(1, f.Width / 2), hh = std::max(1, f.Height / 2);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // A core profile needs a vertex array bound even when the shader makes its vertices from
    // gl_VertexID.
    glBindVertexArray(_emptyVao);
    glBindFramebuffer(GL_FRAMEBUFFER, _aoFbo[0]);
    glViewport(0, 0, hw, hh);
    glUseProgram(_ssao.Id);
    Uniform(_ssao.Loc("uProjection"), cam.Projection);
    Uniform(_ssao.Loc("uInvProjection"), glm::inverse(cam.Projection));
    // Texel size of the full-size depth texture being read, not of the half-size target being
    // written.
    glUniform2f(_ssao.Loc("uTexel"), 1.0f / static_cast<float>(f.Width), 1.0f / static_cast<float>(f.Height));
    glUniform1f(_ssao.Loc("uRadius"), 0.8f);
    glUniform1f(_ssao.Loc("uStrength"), 1.1f);
    glUniform1i(_ssao.Loc("uDepth"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _resolveDepth);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
    // Across into target 1, then down and back into target 0, so the finished result is in
    // _aoTex[0], where ResolveToFrame looks for it.
    FullscreenBlur(_aoTex[0], _aoFbo[1], hw, hh, 1.0f / hw, 0, stats);
    FullscreenBlur(_aoTex[1], _aoFbo[0], hw, hh, 0, 1.0f / hh, stats);
    // Other cameras (picture-in-picture) have their own projections: no occlusion there rather
    // than one read with the wrong projection.
    glEnable(GL_SCISSOR_TEST);
    // White means unoccluded, as the tone-mapping multiplies by this value. The second blur left
    // _aoFbo[0] bound, so the clears land in the finished texture.
    glClearColor(1, 1, 1, 1);
    for (size_t i = 0; i < f.Cameras.size(); ++i) {
        if (static_cast<int>(i) == f.ShadowCamera) continue;
        const Vec4& r = f.Cameras[i].PixelRect;
        // Halved to match the target; the extra pixel covers odd sizes. A rectangle at x 101, 100
        // wide, clears from 50 up to 101, around the exact 50.5 to 100.5.
        glScissor(static_cast<GLint>(r.x * 0.5f), static_cast<GLint>(r.y * 0.5f), static_cast<GLsizei>(r.z * 0.5f + 1),
                  static_cast<GLsizei>(r.w * 0.5f + 1));
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    _aoValid = true;
}

void GlDevice::BloomPass(const RenderFrame& f, RenderStats& stats) {
    _bloomValid = false;
    if (!f.Quality.Bloom || f.Environment.BloomIntensity <= 0) return;
    int qw = std::max(1, f.Width / 4), qh = std::max(1, f.Height / 4);
    int ew = std::max(1, f.Width / 8), eh = std::max(1, f.Height / 8);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyVao);
    glUseProgram(_bright.Id);
    glUniform1i(_bright.Loc("uSource"), 0);
    // The floor keeps the shader's knee, half the threshold, above zero when the scene asks for
    // none.
    glUniform1f(_bright.Loc("uThreshold"), std::max(f.Environment.BloomThreshold, 0.05f));
    glActiveTexture(GL_TEXTURE0);
    // Full size -> quarter (bright part only), then quarter -> eighth for the wide halo.
    glBindFramebuffer(GL_FRAMEBUFFER, _bloomFbo[0]);
    glViewport(0, 0, qw, qh);
    glUniform2f(_bright.Loc("uTexel"), 1.0f / static_cast<float>(f.Width), 1.0f / static_cast<float>(f.Height));
    glBindTexture(GL_TEXTURE_2D, _resolveTex);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
    // Same round trip as the occlusion blur: the near glow ends in _bloomTex[0].
    FullscreenBlur(_bloomTex[0], _bloomFbo[1], qw, qh, 1.0f / qw, 0, stats);
    FullscreenBlur(_bloomTex[1], _bloomFbo[0], qw, qh, 0, 1.0f / qh, stats);
    // Shrinks and blurs across in one draw. Two quarter-size texels make about one eighth-size
    // texel: at 1920 wide, 2/480 equals 1/240. It must follow the near blur, whose result it
    // reads.
    FullscreenBlur(_bloomTex[0], _bloomFbo[2], ew, eh, 2.0f / qw, 0, stats);
    FullscreenBlur(_bloomTex[2], _bloomFbo[3], ew, eh, 1.0f / ew, 0, stats);
    FullscreenBlur(_bloomTex[3], _bloomFbo[2], ew, eh, 0, 1.0f / eh, stats);
    _bloomValid = true;
}

void GlDevice::ResolveToFrame(const RenderFrame& f, RenderStats& stats) {
    // Edge smoothing only stands in for multisampling: with MSAA on the edges are already soft.
    const bool fxaa = f.Quality.Fxaa && _samples == 0;
    // Edge smoothing has to sample the tone-mapped image, so that image first goes to a texture of
    // its own and a second draw brings it to the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, fxaa ? _ldrFbo : _frameFbo);
    glViewport(0, 0, f.Width, f.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyVao);
    glUseProgram(_tonemap.Id);
    glUniform1i(_tonemap.Loc("uScene"), 0);
    glUniform1i(_tonemap.Loc("uBloomNear"), 1);
    glUniform1i(_tonemap.Loc("uBloomFar"), 2);
    glUniform1i(_tonemap.Loc("uOcclusion"), 3);
    // These flags come from OcclusionPass and BloomPass, so both must have run for this frame
    // before this call. When one is off, its units get texture 0 and the shader never samples
    // them.
    glUniform1i(_tonemap.Loc("uBloomOn"), _bloomValid ? 1 : 0);
    glUniform1i(_tonemap.Loc("uOcclusionOn"), _aoValid ? 1 : 0);
    glUniform1f(_tonemap.Loc("uBloomIntensity"), f.Environment.BloomIntensity);
    glUniform1f(_tonemap.Loc("uExposure"), f.Environment.Exposure);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _bloomValid ? _bloomTex[0] : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _bloomValid ? _bloomTex[2] : 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, _aoValid ? _aoTex[0] : 0);
    // Unit 0 goes last and stays active, so the edge smoothing's bind further down lands on the
    // unit its uSource reads.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _resolveTex);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
    if (!fxaa) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _frameFbo);
    glUseProgram(_fxaa.Id);
    glUniform1i(_fxaa.Loc("uSource"), 0);
    glUniform2f(_fxaa.Loc("uTexel"), 1.0f / static_cast<float>(f.Width), 1.0f / static_cast<float>(f.Height));
    glBindTexture(GL_TEXTURE_2D, _ldrTex);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
}

}  // namespace engine
