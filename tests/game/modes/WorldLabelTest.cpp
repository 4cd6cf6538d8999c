// A world label's screen point: the quick depth test for far and behind labels must give what the
// full projection gives, near the limits too.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/modes/WorldLabel.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The label's answer as the full projection gives it.
std::optional<Vec2> Projected(engine::Camera& cam, const Vec3& world, float maxDistance) {
    const Vec3 p = cam.WorldToScreenPoint(world);
    // The near limit is exclusive and the far one inclusive: a label exactly at maxDistance is
    // still shown, one exactly at NearClip is not.
    if (p.z <= cam.NearClip || p.z > maxDistance) return std::nullopt;
    const engine::Vec4 r = cam.PixelRect();
    // Flips y inside the camera's rectangle: with r.y = 0 and a height of 720, a point at 700
    // becomes 20.
    return Vec2(p.x, r.y + r.w - (p.y - r.y));
}

// Two hidden labels count as the same. Points are compared by bits, so equal NaNs match, which ==
// would deny.
bool Same(const std::optional<Vec2>& a, const std::optional<Vec2>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (std::bit_cast<uint32_t>(a->x) == std::bit_cast<uint32_t>(b->x) &&
                  std::bit_cast<uint32_t>(a->y) == std::bit_cast<uint32_t>(b->y));
}

class WorldLabelTest : public testsupport::EngineFixture {};

TEST_F(WorldLabelTest, ScreenPointMatchesTheFullProjectionAtEveryDepth) {
    engine::Camera::SetScreenSize({1280, 720});
    auto* node = engine::SceneNode::Create("Camera");
    node->Tag = "MainCamera";
    auto* cam = node->AddComponent<engine::Camera>();
    const float maxDistance = 90;
    // The third eye sits at x = 20000, where neighbouring floats are about 0.002 apart, so depths
    // such as 90.001 are blurred by rounding.
    const struct {
        Vec3 Eye;
        Vec3 Turn;  // degrees
    } views[] = {{{12, 3, -40}, {10, 35, 0}}, {{-300, 80, 250}, {-20, 200, 5}}, {{20000, 5, 0}, {0, 90, 0}}};
    // Values crowd around 0.3 and around maxDistance, where a quick test and the full projection
    // would part first.
    const float depths[] = {-50, -1, 0, 0.2999f, 0.3f, 0.3001f, 1, 45, 89.9f, 89.999f, 90, 90.001f, 90.1f, 90.5f, 91, 95, 140, 1000};
    const float sides[] = {0, 7, -60};
    int shown = 0, hidden = 0;
    for (const auto& v : views) {
        node->SetPosition(v.Eye);
        node->SetRotation(engine::math::Euler(v.Turn));
        for (float d : depths)
            for (float s : sides) {
                const Vec3 world = v.Eye + node->Forward() * d + node->Right() * s + node->Up() * 0.5f;
                const auto got = game::WorldLabel::ScreenPoint(world, maxDistance);
                EXPECT_TRUE(Same(got, Projected(*cam, world, maxDistance))) << "eye " << v.Eye.x << " depth " << d << " side " << s;
                (got ? shown : hidden)++;
            }
    }
    // Agreement would mean little if nearly every label fell on one side, so both outcomes must
    // occur often.
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
    const Vec3 broken(std::nanf(""), 0, 0);  // not finite: the full path, as before
    EXPECT_TRUE(Same(game::WorldLabel::ScreenPoint(broken, maxDistance), Projected(*cam, broken, maxDistance)));
    // The tick lets the destruction take effect before the check without a camera.
    engine::SceneNode::Destroy(node);
    engine->Tick(1.0f / 60);
    EXPECT_FALSE(game::WorldLabel::ScreenPoint(Vec3(0), maxDistance)) << "no camera, no label";
}

}  // namespace
