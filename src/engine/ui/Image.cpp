/*
 * Draws a sprite whole, cropped along one axis, or as a radial sweep. Populate takes the rectangle
 * from DrawRect, then sends either one rectangle or a fan of vertices to the builder. Shape points
 * are worked out in layout space, and position and texture coordinate both follow from the same
 * point, so a partial fill crops the texture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <vector>

#include "engine/scene/SceneNode.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiItem.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN fails every ordered comparison, so it is turned into 0 before clamping.
    _fillAmount = std::isnan(amount) ? 0.0f : math::Clamp01(amount);
}

UiRect Image::DrawRect(const UiItem& item) const {
    UiRect r = item.Rect;
    if (!PreserveAspect || Sprite.PixelSize.x <= 0 || Sprite.PixelSize.y <= 0 || r.Width <= 0 || r.Height <= 0)
        return r;
    float spriteAspect = Sprite.PixelSize.x / Sprite.PixelSize.y;
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = Node()->GetComponent<RectTransform>()) pivot = rt->Pivot;
    Vec2 size = r.Size();
    // A square sprite in a 200 x 100 rectangle has 2 > 1, so the width shrinks to 100; with a
    // centred pivot the left edge moves in by 50.
    if (size.x / size.y > spriteAspect)
        size.x = size.y * spriteAspect;
    else
        size.y = size.x / spriteAspect;
    // Shrink toward the pivot, so a pivot at a corner keeps that corner in place.
    Vec2 mn = r.Min() + (r.Size() - size) * pivot;
    return {mn.x, mn.y, size.x, size.y};
}

void Image::Populate(DrawListBuilder& out, const UiItem& item) {
    engine::Color c = FinalColor(item.Group.Alpha);
    if (c.a <= 0) return;
    UiRect r = DrawRect(item);
    if (r.Width <= 0 || r.Height <= 0) return;
    const Vec4 uv = Sprite.UvRect;
    if (Type == Kind::Simple || _fillAmount >= 1) {
        out.AddRect(Sprite.Texture, item.ToScreen, r, uv, c);
        return;
    }
    if (_fillAmount <= 0) return;

    // Texture coordinate of a layout point inside r (top edge takes v0).
    auto vertexAt = [&](Vec2 p) {
        // The size is positive here because of the early return above, so the division is defined.
        Vec2 f = (p - r.Min()) / r.Size();
        Vec2 t{uv.x + (uv.z - uv.x) * f.x, uv.w + (uv.y - uv.w) * f.y};
        return Vertex2D{ui::Apply(item.ToScreen, p), t, c};
    };

    if (FillMethod != Fill::Radial360) {
        Vec2 mn = r.Min(), mx = r.Max();
        float a = _fillAmount;
        // Any origin other than Right fills from the left; likewise the vertical case fills from
        // the bottom unless the origin is Top.
        if (FillMethod == Fill::Horizontal) {
            if (FillOrigin == Origin::Right) mn.x = mx.x - r.Width * a;
            else mx.x = mn.x + r.Width * a;
        } else {
            if (FillOrigin == Origin::Top) mn.y = mx.y - r.Height * a;
            else mx.y = mn.y + r.Height * a;
        }
        Vertex2D v[4] = {vertexAt({mn.x, mn.y}), vertexAt({mx.x, mn.y}), vertexAt({mx.x, mx.y}), vertexAt({mn.x, mx.y})};
        out.AddFan(Sprite.Texture, v);
        return;
    }

    // Radial fill in the rectangle's normalised square, so a quarter fill is exactly one quadrant.
    float start = 0;
    switch (FillOrigin) {
        case Origin::Bottom: start = -90; break;
        case Origin::Right: start = 0; break;
        case Origin::Top: start = 90; break;
        case Origin::Left: start = 180; break;
    }
    float dir = FillClockwise ? -1.0f : 1.0f;
    float sweep = 360.0f * _fillAmount;
    // Dividing by the larger component pushes the direction out to the square: 45 degrees gives
    // (0.707, 0.707) / 0.707 = (1, 1).
    auto onSquare = [](float degrees) {
        Vec2 d{std::cos(degrees * Deg2Rad), std::sin(degrees * Deg2Rad)};
        float m = std::max(std::fabs(d.x), std::fabs(d.y));
        return d / m;  // ray from the centre to the unit square's edge
    };
    auto toLayout = [&](Vec2 n) { return r.Center() + n * (r.Size() * 0.5f); };

    std::vector<Vertex2D> fan;
    // The centre must come first, as AddFan joins every triangle to the first vertex. That also
    // keeps fills above one half correct, where the outline is no longer convex.
    fan.push_back(vertexAt(r.Center()));
    fan.push_back(vertexAt(toLayout(onSquare(start))));
    // Corners sit at 45 + 90k degrees; add every one the sweep passes.
    float firstCorner = dir > 0 ? std::floor((start - 45.0f) / 90.0f + 1.0f) * 90.0f + 45.0f
                                : std::ceil((start - 45.0f) / 90.0f - 1.0f) * 90.0f + 45.0f;
    // Left origin, clockwise, half full: start 180, sweep 180, first corner 135. Corners 135 and
    // 45 are added, and -45 is 225 away, so the loop stops and the end point lands at 0. The
    // strict comparison leaves a corner exactly at the end of the sweep to the push below.
    for (float a = firstCorner; std::fabs(a - start) < sweep; a += dir * 90.0f)
        fan.push_back(vertexAt(toLayout(onSquare(a))));
    fan.push_back(vertexAt(toLayout(onSquare(start + dir * sweep))));
    out.AddFan(Sprite.Texture, fan);
}

}  // namespace engine
