// Lens blur for photos: the resolved HDR scene is blurred at half size by how far each pixel is
// from the focus distance, then blended back over the sharp picture, before bloom and tone-mapping.
#include <algorithm>
#include <cmath>

#include "engine/render/GlCommon.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderFrame.h"

namespace engine {

using gl::Uniform;

namespace {

// The blur size is signed, negative in front of the focus, and grows with the distance z past
// the sharp zone around the focus, so comparing sizes says which of two pixels is nearer.
const char* const DofCommon = R"(
uniform sampler2D uDepth;
uniform mat4 uInvProjection;
uniform float uFocus;
uniform float uSharp;  // m either side of the focus
float BlurSize(vec2 uv, float d) {
    if (d >= 1.0) return 1.0;  // sky
    vec4 p = uInvProjection * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    float z = max(abs(p.z / p.w), 1e-3);  // distance along the view, whichever way the view looks
    float off = z - uFocus;
    return clamp(sign(off) * max(abs(off) - uSharp, 0.0) / z, -1.0, 1.0);
}
)";

// Has no #version line of its own, because DepthOfFieldPass puts one in front together with
// DofCommon. Blur sizes of -0.3, 0.5, 0.5 and 0.5 in a block store -0.3, the nearest. Invalid
// colours turn black and bright ones stop at 64, since the blur would spread either over its whole
// radius.
const char* const DofPrepFragment = R"(
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uScene;
uniform vec2 uFullTexel;
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    // The bilinear tap in the middle of the 2x2 block averages it; the block keeps its nearest
    // pixel's size, so a sharp edge in front is not smeared into the background behind it.
    vec3 c = texture(uScene, uv).rgb;
    if (any(isnan(c)) || any(isinf(c))) c = vec3(0.0);
    float s = 1.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * uFullTexel;
        s = min(s, BlurSize(uv + o, texture(uDepth, uv + o).r));
    }
    oColor = vec4(min(c, vec3(64.0)), s);
}
)";

// Each tap counts by whether its own blur reaches this pixel: 3 pixels away, a tap of radius 5
// weighs 1, radius 3 weighs 0.5 and radius 2 weighs 0. The square root spaces the taps evenly by
// area. The signed size is passed on in alpha for the composite to compare with.
const char* const DofBlurFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uSource;  // half size: colour, signed blur size
uniform vec2 uTexel;
uniform float uMaxRadius;   // half-size pixels at blur size 1
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec4 c0 = texture(uSource, uv);
    float r0 = abs(c0.a) * uMaxRadius;
    if (r0 < 0.5) { oColor = c0; return; }
    vec3 sum = c0.rgb;
    float total = 1.0;
    // One spiral for every pixel: a pattern turned per pixel shows as streaks on fine textures.
    const int N = 48;
    for (int i = 0; i < N; ++i) {
        float fi = float(i) + 0.5;
        float rr = sqrt(fi / float(N)) * r0;
        float phi = fi * 2.3999632;  // golden angle
        // Nearest texel: a filtered read would mix a sharp edge's size with the blur's behind it.
        vec2 at = uv / uTexel + vec2(cos(phi), sin(phi)) * rr;
        vec4 s = texelFetch(uSource, clamp(ivec2(at), ivec2(0), ivec2(1.0 / uTexel) - 1), 0);
        float rs = abs(s.a) * uMaxRadius;
        // What lies behind this pixel spreads no wider than this pixel does: a sharp car keeps its
        // outline against a soft background, and a soft background does not creep over it.
        if (s.a > c0.a) rs = min(rs, r0);
        float w = clamp(rs - rr + 0.5, 0.0, 1.0);
        sum += s.rgb * w;
        total += w;
    }
    oColor = vec4(sum / total, c0.a);
}
)";

// Writes the blurred colour with a blend factor in alpha, so blending does the mix: a radius of
// 0.4 pixels or less keeps the sharp picture, 1 gives half and 1.6 or more is all blur. A texel of
// equal blur size is weighted by 50, one that differs by 0.5 by about 1.9.
const char* const DofCompositeFragment = R"(
in vec2 vNdc;
out vec4 oColor;
uniform sampler2D uBlurred;
uniform float uMaxRadius;  // full-size pixels at blur size 1
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    // The full-size depth decides where the blur starts, so the focus plane's edge stays crisp.
    float s = BlurSize(uv, texture(uDepth, uv).r);
    float r = abs(s) * uMaxRadius;
    // Of the four half-size texels around, those at this pixel's depth count most: a plain
    // bilinear read would lay a sharp edge's mixed texel over the blur beside it as a fringe.
    vec2 size = vec2(textureSize(uBlurred, 0));
    vec2 p = uv * size - 0.5;
    ivec2 base = ivec2(floor(p));
    vec2 f = fract(p);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 o = ivec2(i & 1, i >> 1);
        vec4 t = texelFetch(uBlurred, clamp(base + o, ivec2(0), ivec2(size) - 1), 0);
        float w = (o.x == 1 ? f.x : 1.0 - f.x) * (o.y == 1 ? f.y : 1.0 - f.y);
        w *= 1.0 / (0.02 + abs(t.a - s));
        sum += t.rgb * w;
        total += w;
    }
    oColor = vec4(sum / max(total, 1e-6), smoothstep(0.4, 1.6, r));
}
)";

}  // namespace

// Returns the effect to its unused state, so a later DepthOfFieldPass would build everything
// again.
void GlDevice::ReleaseDepthOfField() {
    for (int i = 0; i < 2; ++i) gl::DeleteTarget(_dofFbo[i], _dofTex[i]);
    if (_dofCompositeFbo) glDeleteFramebuffers(1, &_dofCompositeFbo);
    _dofCompositeFbo = 0;
    _dofWidth = _dofHeight = 0;
    // Resetting the whole Program also empties its cached uniform locations, which hold only for
    // the program just deleted.
    for (Program* p : {&_dofPrep, &_dofBlur, &_dofComposite}) {
        if (p->Id) glDeleteProgram(p->Id);
        *p = {};
    }
    _dofTried = _dofOk = false;
}

// Runs three draws: prep shrinks _resolveTex into target 0, blur reads 0 and writes 1, composite
// blends 1 back into _resolveTex. The resolved depth must already be filled, which Render does
// whenever the effect is enabled.
void GlDevice::DepthOfFieldPass(const RenderFrame& f, RenderStats& stats) {
    const DepthOfFieldSettings& dof = f.DepthOfField;
    // ShadowCamera is used as an index below, so a negative value has to leave here.
    if (!dof.Enabled || dof.Strength <= 0 || f.ShadowCamera < 0) return;
    // The flag is set before building, so a shader that fails is tried and logged once, not every
    // frame.
    if (!_dofTried) {
        // Built on first use: most runs never take a photo.
        _dofTried = true;
        const std::string head = std::string("#version 330 core\n") + DofCommon;
        _dofOk = Build(_dofPrep, shaders::FullscreenVertex, (head + DofPrepFragment).c_str(), "dof prep") &&
                 Build(_dofBlur, shaders::FullscreenVertex, DofBlurFragment, "dof blur") &&
                 Build(_dofComposite, shaders::FullscreenVertex, (head + DofCompositeFragment).c_str(), "dof composite");
    }
    if (!_dofOk) return;
    // A frame one pixel wide would halve to zero, hence the minimum of 1; 1920x1080 gives 960x540.
    const int hw = std::max(1, f.Width / 2), hh = std::max(1, f.Height / 2);
    if (hw != _dofWidth || hh != _dofHeight) {
        // MakeColorTarget overwrites the names it is given, so the old targets must be deleted
        // first.
        for (int i = 0; i < 2; ++i) gl::DeleteTarget(_dofFbo[i], _dofTex[i]);
        for (int i = 0; i < 2; ++i) gl::MakeColorTarget(_dofFbo[i], _dofTex[i], hw, hh, GL_RGBA16F, GL_FLOAT);
        _dofWidth = hw;
        _dofHeight = hh;
    }
    if (!_dofCompositeFbo) glGenFramebuffers(1, &_dofCompositeFbo);

    // One camera's projection turns depth into distance for the whole frame, also where another
    // camera drew.
    const CameraView& cam = f.Cameras[static_cast<size_t>(f.ShadowCamera)];
    const Mat4 invProjection = glm::inverse(cam.Projection);
    const float focus = std::max(dof.FocusDistance, 0.05f);
    // The radius is a share of the picture height, so a photo at twice the height gets twice the
    // pixels and looks equally soft.
    const float fullRadius = std::clamp(dof.Strength, 0.0f, 1.0f) * DepthOfFieldSettings::MaxBlur *
                             static_cast<float>(f.Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyVao);

    glBindFramebuffer(GL_FRAMEBUFFER, _dofFbo[0]);
    glViewport(0, 0, hw, hh);
    glUseProgram(_dofPrep.Id);
    glUniform1i(_dofPrep.Loc("uScene"), 0);
    glUniform1i(_dofPrep.Loc("uDepth"), 1);
    Uniform(_dofPrep.Loc("uInvProjection"), invProjection);
    glUniform1f(_dofPrep.Loc("uFocus"), focus);
    glUniform1f(_dofPrep.Loc("uSharp"), focus * DepthOfFieldSettings::SharpZone);
    glUniform2f(_dofPrep.Loc("uFullTexel"), 1.0f / static_cast<float>(f.Width), 1.0f / static_cast<float>(f.Height));
    // Depth goes on unit 1 first, so unit 0 is left active and the later passes can bind their
    // source without selecting a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _resolveDepth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _resolveTex);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;

    // The viewport is still half size from the prep pass, which is what this target needs.
    glBindFramebuffer(GL_FRAMEBUFFER, _dofFbo[1]);
    glUseProgram(_dofBlur.Id);
    glUniform1i(_dofBlur.Loc("uSource"), 0);
    glUniform2f(_dofBlur.Loc("uTexel"), 1.0f / static_cast<float>(hw), 1.0f / static_cast<float>(hh));
    // Halved because this pass counts in half-size pixels: 20 pixels in the full picture are 10
    // here.
    glUniform1f(_dofBlur.Loc("uMaxRadius"), fullRadius * 0.5f);
    glBindTexture(GL_TEXTURE_2D, _dofTex[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;

    // Back over the sharp scene, through a framebuffer of its own: the resolve target also holds
    // the depth this pass reads.
    glBindFramebuffer(GL_FRAMEBUFFER, _dofCompositeFbo);
    // Attached anew on every run, because EnsureTargets replaces _resolveTex when the frame size
    // changes.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolveTex, 0);
    glViewport(0, 0, f.Width, f.Height);
    glEnable(GL_BLEND);
    // Colour is mixed by the shader's alpha, while the zero and one factors leave the scene's
    // stored alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(_dofComposite.Id);
    glUniform1i(_dofComposite.Loc("uBlurred"), 0);
    glUniform1i(_dofComposite.Loc("uDepth"), 1);
    Uniform(_dofComposite.Loc("uInvProjection"), invProjection);
    glUniform1f(_dofComposite.Loc("uFocus"), focus);
    glUniform1f(_dofComposite.Loc("uSharp"), focus * DepthOfFieldSettings::SharpZone);
    glUniform1f(_dofComposite.Loc("uMaxRadius"), fullRadius);
    // Only unit 0 changes; the depth bound for the prep pass is still on unit 1 for this shader.
    glBindTexture(GL_TEXTURE_2D, _dofTex[1]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
    glDisable(GL_BLEND);
    // Takes the depth texture off unit 1, since the next frame's resolve writes to it, and leaves
    // unit 0 active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
