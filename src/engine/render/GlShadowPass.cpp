// The sun's shadow cascades: the camera's shadow distance is cut into slices (nearest smallest),
// each drawn into one layer of a depth-texture array.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlCommon.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ShadowCulling.h"

namespace engine {

using gl::Uniform;

namespace {

// Practical split: mostly logarithmic (sharp near the car), partly linear (no tiny last slices).
float SplitDistance(float nearClip, float farClip, int i, int n) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    float logSplit = nearClip * std::pow(farClip / nearClip, t);
    float linSplit = nearClip + (farClip - nearClip) * t;
    // i = 0 gives nearClip and i = n gives farClip; nearClip must be above zero for the ratio to
    // exist. With near 1, far 100 and n = 4, i = 1 gives 0.75 * 3.16 + 0.25 * 25.75, about 8.8;
    // the later ends are about 20.1, 42.5 and 100.
    return 0.75f * logSplit + 0.25f * linSplit;
}

}  // namespace

// Zeroing the size along with the names makes the next EnsureShadowMaps build anew, and makes
// PlanShadows plan nothing until then.
void GlDevice::ReleaseShadowMaps() {
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
    _shadowFbo = _shadowTex = 0;
    _shadowRes = _shadowLayers = 0;
}

// Rebuilds the texture array only when the size or layer count changes. The count is clamped
// before it is compared, so asking for too many cascades does not reallocate on every call. A
// resolution of zero or less turns shadows off and frees the maps.
void GlDevice::EnsureShadowMaps(int resolution, int cascades) {
    cascades = std::clamp(cascades, 1, MaxCascades);
    if (resolution <= 0) {
        if (_shadowTex) ReleaseShadowMaps();
        return;
    }
    if (resolution == _shadowRes && cascades == _shadowLayers) return;
    ReleaseShadowMaps();
    _shadowRes = resolution;
    _shadowLayers = cascades;
    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D_ARRAY, _shadowTex);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, resolution, resolution, cascades, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of a depth comparison instead of the depth, so linear filtering
    // blends lit and shadowed results.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    // Layer 0 only stands in here so that the completeness check has an attachment; ShadowPass
    // attaches each layer in turn.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, _shadowTex, 0, 0);
    // There is no colour attachment, so the framebuffer must neither draw to nor read from one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render: the shadow target is incomplete");
}

// Fits one light-space box to each slice and leaves the results in _cascadePlan. EnsureShadowMaps
// must have run first, since the resolution and layer count come from it. The planned count is
// zero until the end, so an early return makes ShadowPass draw nothing.
void GlDevice::PlanShadows(const RenderFrame& f) {
    _plannedCascades = 0;
    if (!f.Sun.Present || !f.Sun.Shadows || _shadowRes <= 0 || f.ShadowCamera < 0) return;
    const CameraView& cam = f.Cameras[static_cast<size_t>(f.ShadowCamera)];
    const float dist = std::min(f.Quality.ShadowDistance, cam.Far);
    if (dist <= cam.Near) return;
    const int n = _shadowLayers;
    const float tanY = std::tan(cam.FieldOfView * 0.5f * Deg2Rad), tanX = tanY * cam.Aspect;
    const Vec3 dir = f.Sun.Direction;
    // lookAt needs an up vector that is not parallel to the view direction; within about 8 degrees
    // of vertical, Z takes over from Y.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Rotation only, from the origin: it gives fixed light axes to snap along, whatever the
    // camera's position.
    const Mat4 rot = glm::lookAtLH(Vec3(0), dir, up);

    // Shadows land on receivers, none of which lies below the lowest of them.
    float floorY = 0;
    // The first receiver replaces the starting 0; otherwise a scene lying wholly above y = 0 would
    // get too low a floor.
    bool anyReceiver = false;
    for (const DrawItem& item : f.Items)
        if (item.ReceiveShadows) {
            float y = item.WorldBounds.Min().y;
            floorY = anyReceiver ? std::min(floorY, y) : y;
            anyReceiver = true;
        }
    _shadowFloorY = floorY;
    float sliceNear = cam.Near;
    float receiversFrom = cam.Near;  // a cascade is also read over the last tenth of the one before
    for (int c = 0; c < n; ++c) {
        // The last slice ends at dist itself, free of rounding from the power function.
        float sliceFar = c + 1 == n ? dist : SplitDistance(cam.Near, dist, c + 1, n);
        // A sphere around the slice, then a light-aligned box around the sphere: its size does not
        // change as the camera turns, so edges stay put.
        float mid = (sliceNear + sliceFar) * 0.5f;
        Vec3 center = cam.Position + cam.Forward * mid;
        float radius = 0;
        for (float d : {sliceNear, sliceFar})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    Vec3 p = cam.Position + cam.Forward * d + cam.Right * (sx * tanX * d) + cam.Up * (sy * tanY * d);
                    radius = std::max(radius, glm::distance(p, center));
                }
        // Rounding up to a whole unit hides tiny float differences between frames, which would
        // otherwise change the texel size and make the edges shimmer.
        radius = std::ceil(radius);
        // Snap to whole texels so the shadow edges do not crawl as the camera moves.
        Vec3 ls = Vec3(rot * Vec4(center, 1));
        // Radius 24 at 2048 texels gives 48 / 2048 = 0.0234 per texel; a light-space x of 10.01
        // then snaps down to 427 texels, 10.0078. Depth needs no snapping, as it does not move the
        // texel grid.
        float texel = 2.0f * radius / static_cast<float>(_shadowRes);
        ls.x = std::floor(ls.x / texel) * texel;
        ls.y = std::floor(ls.y / texel) * texel;
        center = Vec3(glm::inverse(rot) * Vec4(ls, 1));
        const float back = radius + 150.0f;  // casters between the sun and the slice still count
        Mat4 view = glm::lookAtLH(center - dir * back, center, up);
        // With radius 24 the eye sits 174 before the centre and the far plane is at 198, so the
        // sphere fills depths 150 to 198 and the space before it is left for casters.
        Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, back + radius);
        CascadePlan& plan = _cascadePlan[c];
        plan.ViewProj = proj * view;
        plan.Box = Frustum::FromMatrix(plan.ViewProj);
        // The margin covers the receivers' normal offset and filter reach, a few texels.
        plan.Receivers = ShadowReceiverSlice(cam, receiversFrom, sliceFar, 0.25f);
        plan.Texel = texel;
        plan.SliceNear = sliceNear;
        plan.SliceFar = sliceFar;
        // For a slice from 10 to 30 the next cascade's receivers start at 28, not 30.
        receiversFrom = sliceFar - (sliceFar - sliceNear) * 0.1f;
        sliceNear = sliceFar;
    }
    _plannedCascades = n;
}

bool GlDevice::CastsIntoCascade(const RenderFrame& f, const DrawItem& item, int c) const {
    return item.CastShadows && BoxCastsIntoCascade(f, item.WorldBounds, c);
}

// Uses the plan, floor height and texel size left by PlanShadows, so it is valid only after that
// has run for the same frame. The box test comes first and spares the slice test for whatever lies
// outside the cascade.
bool GlDevice::BoxCastsIntoCascade(const RenderFrame& f, const Bounds& box, int c) const {
    const CascadePlan& plan = _cascadePlan[c];
    return plan.Box.Intersects(box) && CastsIntoSlice(plan.Receivers, box, f.Sun.Direction, _shadowFloorY, plan.Texel);
}

// Draws the casters of each planned cascade into its layer, then stores the matrix, far distance
// and normal bias for lookups. Polygon offset is switched off again at the end, but the
// framebuffer, viewport and disabled culling are not restored here.
void GlDevice::ShadowPass(const RenderFrame& f, RenderStats& stats) {
    _cascades = 0;
    const int n = _plannedCascades;
    if (n <= 0) return;
    const Vec3 dir = f.Sun.Direction;
    // Maps clip coordinates from -1..1 to the 0..1 of texture lookups: -1 * 0.5 + 0.5 = 0. Values
    // are listed column by column, so the last four are the translation.
    const Mat4 bias{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};

    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowRes, _shadowRes);
    // glClear obeys the scissor test and the depth mask, so both must be set before the layers are
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // open meshes (ground sheets, panels) must cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun, more on steep slopes, so surfaces do not shadow
    // themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(_shadow.Id);
    const GLint vpLoc = _shadow.Loc("uViewProj"), modelLoc = _shadow.Loc("uModel"),
                instancedLoc = _shadow.Loc("uInstanced");
    glUniform1i(instancedLoc, 0);
    // Uniforms keep their values between uses of a program. DrawGroupCaster switches this one on
    // and puts it back to 0.
    glUniform1i(_shadow.Loc("uPaletteOn"), 0);

    for (int c = 0; c < n; ++c) {
        const CascadePlan& plan = _cascadePlan[c];
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, _shadowTex, 0, c);
        glClear(GL_DEPTH_BUFFER_BIT);
        Uniform(vpLoc, plan.ViewProj);
        _casterScratch.clear();
        for (uint32_t i = 0; i < f.Items.size(); ++i) {
            const DrawItem& item = f.Items[i];
            if (!CastsIntoCascade(f, item, c)) continue;
            // Palette items are drawn at once, part by part; the others are gathered so that
            // DrawShadowCasters gets them in one list.
            if (item.Palette)
                DrawGroupCaster(f, i, c, stats);
            else
                _casterScratch.push_back(i);
        }
        DrawShadowCasters(f, _casterScratch, modelLoc, instancedLoc, stats);
        // The light's bias pulls the lookup towards the sun.
        _shadowMatrix[c] = bias * plan.ViewProj * glm::translate(Mat4(1), -dir * f.Sun.ShadowBias);
        _cascadeFar[c] = plan.SliceFar;
        // Scales with the texel, so coarser cascades get a larger offset: a texel of 0.0234 gives
        // about 0.035.
        _cascadeNormalBias[c] = plan.Texel * 1.5f;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    _shadowTexel = 1.0f / static_cast<float>(_shadowRes);
    _cascades = n;
    stats.ShadowCascades = n;
}

void GlDevice::DrawGroupCaster(const RenderFrame& f, uint32_t index, int cascade, RenderStats& stats) {
    const DrawItem& item = f.Items[index];
    // Each part is tested as if drawn alone; runs of parts that cast go in one draw each.
    GpuMesh* g = Upload(*item.MeshRef);
    if (g->SubRanges.empty() || g->SubRanges[0].second == 0) return;
    const GLint paletteLoc = _shadow.Loc("uPaletteOn");
    bool bound = false;
    // PartStart counts indices from the start of this first subrange.
    const uint32_t base = g->SubRanges[0].first;
    for (uint32_t p = 0; p < item.PaletteSize;) {
        auto casts = [&](uint32_t k) { return BoxCastsIntoCascade(f, item.PartBounds[k], cascade); };
        if (!casts(p)) {
            ++p;
            continue;
        }
        uint32_t end = p + 1;
        while (end < item.PaletteSize && casts(end)) ++end;
        // PartStart needs PaletteSize + 1 entries, as end may equal PaletteSize. With starts 0,
        // 36, 72, 108, 144 and only part 2 not casting, the draws are 0 to 72 and 108 to 144.
        const uint32_t first = item.PartStart[p], count = item.PartStart[end] - first;
        if (count > 0) {
            // Bound at the first run that draws, so a group with no casting part changes no state.
            if (!bound) {
                BindPalette(index);
                glUniform1i(paletteLoc, 1);
                glBindVertexArray(g->Vao);
                bound = true;
            }
            // The offset is in bytes: base 600 and first 36 give 636 * 4 = 2544.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(base + first) * sizeof(uint32_t)));
            ++stats.DrawCalls;
            stats.Triangles += count / 3;
        }
        p = end;
    }
    if (bound) glUniform1i(paletteLoc, 0);
}

}  // namespace engine
