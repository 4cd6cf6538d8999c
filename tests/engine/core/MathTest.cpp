/*
 * Pins down the conventions of the math helpers: rounding, rotation order, handedness, angle
 * ranges, wrapping and box overlap. Code that builds on these helpers depends on the same choices.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

TEST(Math, RoundToIntTiesToEven) {
    struct Case { float in; int out; };
    // Ties go to the even neighbour, so 0.5 and 2.5 round down while 1.5 and 3.5 round up. 2.6 is
    // no tie and rounds as usual.
    for (auto c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.6f, 3}})
        EXPECT_EQ(math::RoundToInt(c.in), c.out) << c.in;
}

TEST(Math, EulerAppliesZThenXThenY) {
    // Yaw 90 turns forward toward right.
    Vec3 f = math::Euler(0, 90, 0) * math::Forward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // Pitch 90 about X turns forward down (left-handed, Y up).
    Vec3 d = math::Euler(90, 0, 0) * math::Forward;
    EXPECT_NEAR(d.y, -1, 1e-5);
    // Z first: roll then yaw keeps the up vector in the yawed plane.
    Quat q = math::Euler(0, 90, 30);
    Quat manual = math::AngleAxis(90, math::Up) * math::AngleAxis(30, math::Forward);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1, 1e-5);
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 200, 5), Vec3(0, 270, 0), Vec3(45, 0, 300)}) {
        Vec3 back = math::EulerAngles(math::Euler(e));
        Quat a = math::Euler(e), b = math::Euler(back);
        // Different angle triples can describe one rotation, so the rotations are compared and not
        // the angles.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1, 1e-4) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
    }
}

TEST(Math, SignedAngleAndAngleEdgeCases) {
    EXPECT_NEAR(math::SignedAngle(math::Forward, math::Right, math::Up), 90, 1e-4);
    EXPECT_NEAR(math::SignedAngle(math::Forward, -math::Right, math::Up), -90, 1e-4);
    // A zero vector has no direction; the result is 0 rather than NaN.
    EXPECT_EQ(math::Angle(Vec3(0), math::Forward), 0);
}

TEST(Math, ScalarHelpers) {
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 4, 3), 0.5f);
    // An empty range would mean dividing by zero, and gives 0 instead.
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    // 0.9 + 0.3 would overshoot, so the result stops at the target.
    EXPECT_FLOAT_EQ(math::MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    // Wraps into 0 to 4, where the % operator would give -1.
    EXPECT_EQ(math::Repeat(-1, 5), 4);
    EXPECT_EQ(math::Repeat(7, 5), 2);
    // The short way round: 10 - 350 = -340, and adding 360 gives 20.
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    // Layer 35 matches bit 3 because layer numbers wrap at 32.
    EXPECT_TRUE(math::LayerInMask(1u << 3, 35));
    EXPECT_FALSE(math::LayerInMask(1u << 3, 4));
}

TEST(Math, LookRotationLooksAlongForward) {
    Vec3 dir = glm::normalize(Vec3(1, 0.5f, 2));
    Vec3 f = math::LookRotation(dir) * math::Forward;
    EXPECT_NEAR(glm::length(f - dir), 0, 1e-5);
}

TEST(Bounds, EncapsulateAndIntersect) {
    Bounds b = Bounds::FromMinMax(Vec3(0), Vec3(1));
    b.Encapsulate(Vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(b.Size().x, 2);
    // Overlaps only because the box grew: 1.5 is beyond the old edge at x = 1 but inside the new
    // one at 2.
    EXPECT_TRUE(b.Intersects(Bounds::FromMinMax(Vec3(1.5f, 0.5f, 0.5f), Vec3(3))));
    EXPECT_FALSE(b.Intersects(Bounds::FromMinMax(Vec3(2.5f), Vec3(3))));
}
