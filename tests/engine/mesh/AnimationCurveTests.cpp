/*
 * Tests a keyframe curve made of cubic Hermite segments between keys sorted by time, against
 * values worked out by hand. A keyframe is built from time, value, incoming slope and outgoing
 * slope, and both slopes are 0 when left out. Evaluate picks the segment around a time, scales the
 * slopes by its length and blends; outside the keys it holds the end value. Further tests cover
 * edits to the key list, copies, stored weights and the infinite slope that turns a segment into a
 * step.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/mesh/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

// The game's "smooth restore" curve: it dips below 0 after the start and overshoots 1 before the end.
AnimationCurve SmoothRestore() { return AnimationCurve({Keyframe(0, 0, -0.8f, -0.8f), Keyframe(1, 1, -1.4f, -1.4f)}); }

// One evaluation and its hand-worked answer. The time t is on the curve's own axis, not the 0 to 1
// position s inside a segment: on the wide curve, t = 2.5 is s = 0.25.
struct HermiteCase {
    const char* name;
    AnimationCurve curve;
    float t;
    float expected;  // worked by hand from h00 v0 + h10 m0 + h01 v1 + h11 m1, m = slope * span
};

TEST(AnimationCurve, HermiteMatchesHandWorkedValues) {
    AnimationCurve wide({Keyframe(2, 1, 0, 3), Keyframe(4, 5, -1, 0)});  // span 2: m0 = 6, m1 = -2
    const HermiteCase cases[] = {
        // s = 0.1: 0.081 * -0.8 + 0.028 * 1 + -0.009 * -1.4
        {"restore 0.1", SmoothRestore(), 0.1f, -0.0242f},
        // s = 0.9: 0.009 * -0.8 + 0.972 * 1 + -0.081 * -1.4
        {"restore 0.9", SmoothRestore(), 0.9f, 1.0782f},
        // s = 0.5: 0.5 * 0 + 0.125 * -0.8 + 0.5 * 1 + -0.125 * -1.4
        {"restore 0.5", SmoothRestore(), 0.5f, 0.575f},
        // s = 0.25 of span 2: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
        {"wide span 2.5", wide, 2.5f, 0.84375f * 1 + 0.140625f * 6 + 0.15625f * 5 + -0.046875f * -2},
        // s = 0.5: 0.5 * 1 + 0.125 * 6 + 0.5 * 5 + -0.125 * -2
        {"wide span 3", wide, 3.0f, 4.0f},
        {"at first key", wide, 2.0f, 1.0f},
        {"at last key", wide, 4.0f, 5.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, PicksTheRightSegmentAmongSeveralKeys) {
    AnimationCurve c({Keyframe(0, 0), Keyframe(1, 10), Keyframe(3, -2), Keyframe(4, 7)});
    // Zero slopes: the middle of each segment is the mean of its ends.
    EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-5f);
    // The segment from 1 to 3 is twice as long as its neighbours, and (10 - 2) / 2 = 4.
    EXPECT_NEAR(c.Evaluate(2.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(3.5f), 2.5f, 1e-5f);
    // Two segments meet at this key, and its own value must come back whichever one is picked.
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), -2.0f);
}

TEST(AnimationCurve, HoldsEndValuesOutsideTheKeys) {
    AnimationCurve c = SmoothRestore();
    for (float t : {-100.0f, -0.001f, -std::numeric_limits<float>::infinity()}) EXPECT_EQ(c.Evaluate(t), 0.0f) << t;
    for (float t : {1.001f, 50.0f, std::numeric_limits<float>::infinity()}) EXPECT_EQ(c.Evaluate(t), 1.0f) << t;
    EXPECT_EQ(c.Evaluate(std::nanf("")), 0.0f);
}

// No keys gives 0. One key gives its value at all times, and its slopes of 4 have no effect.
TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    AnimationCurve one({Keyframe(2, 7.5f, 4, 4)});
    for (float t : {-1.0f, 2.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.5f);
}

TEST(AnimationCurve, LinearConstantAndEaseInOutHelpers) {
    AnimationCurve lin = AnimationCurve::Linear(1, 2, 3, 6);
    // The line runs from (1, 2) to (3, 6), a slope of 2, so t = 2.77 gives 5.54.
    for (float t : {1.0f, 1.3f, 2.0f, 2.77f, 3.0f}) EXPECT_NEAR(lin.Evaluate(t), 2 + 2 * (t - 1), 1e-5f) << t;
    EXPECT_EQ(lin.Evaluate(0), 2.0f);
    EXPECT_EQ(lin.Evaluate(5), 6.0f);

    AnimationCurve flat = AnimationCurve::Constant(0, 2, 3.25f);
    for (float t : {0.0f, 0.7f, 2.0f}) EXPECT_FLOAT_EQ(flat.Evaluate(t), 3.25f);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, 1e-6f);
    // Zero end slopes: the first tenth moves far less than a straight line would (smoothstep: 0.028).
    EXPECT_NEAR(ease.Evaluate(0.2f), 0.028f, 1e-5f);

    // Start and end share a time, so just one key can exist, and the end value 6 wins over 2.
    AnimationCurve degenerate = AnimationCurve::Linear(1, 2, 1, 6);
    ASSERT_EQ(degenerate.KeyCount(), 1u);
    EXPECT_EQ(degenerate.Evaluate(1), 6.0f);
}

// AddKey and MoveKey return the index where the key ends up, or -1 when it is refused. Adding
// times 2, 0 and 1 returns 0, 0 and 1, as each key goes to its sorted place.
TEST(AnimationCurve, KeysStaySortedAndUniqueInTime) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // a second key at t = 1 would make the curve ambiguous
    EXPECT_EQ(c.AddKey(std::nanf(""), 1), -1);
    ASSERT_EQ(c.KeyCount(), 3u);
    EXPECT_EQ(c.Keys()[0].Time, 0.0f);
    EXPECT_EQ(c.Keys()[1].Value, 10.0f);
    EXPECT_EQ(c.Keys()[2].Time, 2.0f);

    // Moving the key from time 0 to 3 turns times 0, 1, 2 into 1, 2, 3. The moved key now has
    // index 2 and the others shift down, so indices kept from before are stale.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_EQ(c.StartTime(), 1.0f);
    EXPECT_EQ(c.EndTime(), 3.0f);
    // Time 3 is already taken, and index 7 does not exist. Neither refusal may lose a key: after
    // the one removal below, two of three are left.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 1)), -1);
    EXPECT_EQ(c.MoveKey(7, Keyframe(5, 1)), -1);
    EXPECT_TRUE(c.RemoveKey(1));
    EXPECT_FALSE(c.RemoveKey(5));
    EXPECT_EQ(c.KeyCount(), 2u);
}

TEST(AnimationCurve, CopiesAreIndependent) {
    AnimationCurve a = SmoothRestore();
    AnimationCurve b = a;
    EXPECT_EQ(a, b);
    b.AddKey(0.5f, 3);
    EXPECT_EQ(a.KeyCount(), 2u);
    EXPECT_NEAR(a.Evaluate(0.5f), 0.575f, 1e-5f);
    EXPECT_EQ(b.Evaluate(0.5f), 3.0f);
}

// Apart from the weights this is the restore curve, so it must give the same -0.0242 at 0.1.
TEST(AnimationCurve, WeightsAreStoredButDoNotChangeTheShape) {
    Keyframe k0(0, 0, -0.8f, -0.8f), k1(1, 1, -1.4f, -1.4f);
    k0.OutWeight = 0.9f;
    k0.Weighted = engine::WeightedMode::Both;
    AnimationCurve c({k0, k1});
    EXPECT_EQ(c.Keys()[0].Weighted, engine::WeightedMode::Both);
    EXPECT_EQ(c.Keys()[0].OutWeight, 0.9f);
    EXPECT_NEAR(c.Evaluate(0.1f), -0.0242f, 1e-5f);
}

// An infinite outgoing slope holds the left value 1 until the next key, where the curve jumps to
// 5. The segment after it blends as usual: (5 + 9) / 2 = 7.
TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0), Keyframe(2, 9, 0, 0)});
    EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
    EXPECT_NEAR(c.Evaluate(1.5f), 7.0f, 1e-5f);
}

}  // namespace
