/*
 * Tests colour gradients whose colour keys and alpha keys form two separate tracks over times 0 to
 * 1. SetKeys sorts and clamps the keys; Evaluate then blends the neighbours in each track, or
 * takes the earlier key in Fixed mode.
 */
#include <gtest/gtest.h>

#include "engine/mesh/Gradient.h"

using engine::Color;
using engine::Gradient;
using engine::GradientMode;

namespace {

void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// Red at 0, green at 0.5, blue at 1; alpha 0 at 0.2 rising to 1 at 0.6.
Gradient Rgb() {
    Gradient g;
    // Both lists are out of time order, so the tests that use this gradient also depend on SetKeys
    // sorting them.
    g.SetKeys({{Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.0f}, {Color(0, 1, 0), 0.5f}}, {{1, 0.6f}, {0, 0.2f}});
    return g;
}

// At 0.25 the colour is halfway from red to green, but alpha is (0.25 - 0.2) / 0.4 = 0.125,
// because its keys lie at other times. Before 0.2 alpha holds at 0.
TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    Gradient g = Rgb();
    struct {
        float t;
        Color want;
    } cases[] = {
        {0.0f, {1, 0, 0, 0}},      {0.25f, {0.5f, 0.5f, 0, 0.125f}}, {0.5f, {0, 1, 0, 0.75f}},
        {0.75f, {0, 0.5f, 0.5f, 1}}, {1.0f, {0, 0, 1, 1}},             {0.1f, {0.8f, 0.2f, 0, 0}},
        {-3.0f, {1, 0, 0, 0}},     {7.0f, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) ExpectColor(g.Evaluate(c.t), c.want, std::to_string(c.t).c_str());
}

TEST(Gradient, KeysComeBackInTimeOrderWithTimesClamped) {
    Gradient g;
    g.SetKeys({{Color(0, 0, 1), 1.5f}, {Color(1, 0, 0), -0.5f}, {Color(0, 1, 0), 0.5f}}, {});
    ASSERT_EQ(g.ColorKeys().size(), 3u);
    EXPECT_EQ(g.ColorKeys()[0].Time, 0.0f);
    EXPECT_EQ(g.ColorKeys()[0].Value, Color(1, 0, 0));
    EXPECT_EQ(g.ColorKeys()[1].Value, Color(0, 1, 0));
    EXPECT_EQ(g.ColorKeys()[2].Time, 1.0f);
    EXPECT_EQ(Rgb().AlphaKeys()[0].Time, 0.2f);
}

TEST(Gradient, DefaultsAndFixedMode) {
    ExpectColor(Gradient().Evaluate(0.4f), Color::White(), "empty gradient");

    Gradient g = Rgb();
    g.Mode = GradientMode::Fixed;
    ExpectColor(g.Evaluate(0.49f), Color(1, 0, 0, 0), "fixed before green");
    // Alpha is still 0 here: Fixed holds the key at 0.2 until 0.6, where blending would give 0.75.
    ExpectColor(g.Evaluate(0.5f), Color(0, 1, 0, 0), "fixed at green");

    ExpectColor(Gradient::TwoColor(Color(0, 0, 0, 0), Color(1, 1, 1, 1)).Evaluate(0.3f), Color(0.3f, 0.3f, 0.3f, 0.3f),
                "two colours");
}

}  // namespace
