/*
 * Takes curves and gradients from JSON to object and back, and checks that bad JSON is refused,
 * for curves with a message that leads to the field. Text goes through DecodeField to the codec
 * for the target's type, and the decode context holds the error. Curve keys are written as [time,
 * value] with two optional slopes, while gradient keys put the value first and the time second.
 */
#include <limits>

#include <gtest/gtest.h>

#include "engine/data/CodecContext.h"
#include "engine/mesh/CurveCodecs.h"

using namespace engine;

namespace {

// T is deduced from the out argument, so the variable passed in selects the codec.
template <class T>
bool DecodeField(const char* text, T& out, DecodeContext& ctx) {
    return FieldCodec<T>::Decode(Json::parse(text), out, ctx);
}

TEST(CurveCodecs, CurveReadsKeysAndRoundTrips) {
    DecodeContext ctx("restore.json");
    AnimationCurve c;
    ASSERT_TRUE(DecodeField(R"({"keys": [[1, 1, -1.4, -1.4], [0, 0, -0.8, -0.8], [2, 5]]})", c, ctx)) << ctx.Error();
    // The keys were given out of order, the last one without slopes. After reading they are
    // sorted, and the missing slopes are 0.
    ASSERT_EQ(c.KeyCount(), 3u);
    EXPECT_EQ(c.Keys()[0].OutTangent, -0.8f);
    EXPECT_EQ(c.Keys()[2].InTangent, 0.0f);
    EXPECT_NEAR(c.Evaluate(0.1f), -0.0242f, 1e-5f);

    c.AddKey(Keyframe(3, 2, 0, std::numeric_limits<float>::infinity()));
    EncodeContext enc;
    Json j = FieldCodec<AnimationCurve>::Encode(c, enc);
    // JSON has no number for infinity, so the outgoing slope, fourth entry of the key, is written
    // as a string that Decode must read back.
    EXPECT_EQ(j["keys"][3][3], "inf");
    AnimationCurve back;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Decode(j, back, ctx)) << ctx.Error();
    EXPECT_EQ(back, c);
}

TEST(CurveCodecs, GradientReadsKeysAndRoundTrips) {
    DecodeContext ctx;
    Gradient g;
    ASSERT_TRUE(DecodeField(R"({"colors": [["#0000ff", 1], ["#ff8000", 0]], "alphas": [[0.5, 0], [1, 1]]})", g, ctx))
        << ctx.Error();
    ASSERT_EQ(g.ColorKeys().size(), 2u);
    EXPECT_EQ(g.ColorKeys()[0].Value, Color(1, 128 / 255.0f, 0));
    // Halfway between the keys: red (1 + 0) / 2, blue (0 + 1) / 2, alpha (0.5 + 1) / 2 = 0.75.
    Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.75f, 1e-5f);

    // Exact 8-bit colours come back as hex; an HDR colour keeps its numbers.
    g.SetKeys({{Color(1, 128 / 255.0f, 0), 0}, {Color(2.5f, 0.3f, 0), 1}}, g.AlphaKeys());
    g.Mode = GradientMode::Fixed;
    EncodeContext enc;
    Json j = FieldCodec<Gradient>::Encode(g, enc);
    EXPECT_EQ(j["colors"][0][0], "#ff8000");
    EXPECT_TRUE(j["colors"][1][0].is_array());
    Gradient back;
    ASSERT_TRUE(FieldCodec<Gradient>::Decode(j, back, ctx)) << ctx.Error();
    EXPECT_EQ(back, g);
}

TEST(CurveCodecs, BadDataFailsWithTheFieldNamed) {
    struct {
        const char* json;
        const char* message;
    } curves[] = {
        {R"([[0, 1]])", "expected object"},
        {R"({"key": []})", "unknown member \"key\""},
        {R"({"keys": [[0, 1, 2]]})", "keys[0]: expected [time, value]"},
        {R"({"keys": [[0, "a"]]})", "keys[0][1]: expected number, got string"},
        {R"({"keys": [[0, 1], [0, 2]]})", "keys[1]: a key at time"},
        {R"({"keys": [[0, 1, "up", 0]]})", "keys[0][2]"},
    };
    for (const auto& c : curves) {
        DecodeContext ctx("lamp.json");
        ctx.SetComponent("LampFlicker");
        // The returned object is kept in a local so that it outlives the decode, whose error must
        // contain LampFlicker.Curve.
        auto field = ctx.Field("Curve");
        // Starts with two keys, so a decode that clears the target before it fails shows up in the
        // key count.
        AnimationCurve out = AnimationCurve::Linear(0, 0, 1, 1);
        EXPECT_FALSE(DecodeField(c.json, out, ctx)) << c.json;
        EXPECT_NE(ctx.Error().find(c.message), std::string::npos) << ctx.Error();
        EXPECT_NE(ctx.Error().find("LampFlicker.Curve"), std::string::npos) << ctx.Error();
        EXPECT_EQ(out.KeyCount(), 2u) << "a failed read leaves the field alone";
    }
    // Just the refusal is checked here, not the wording. A key time of 1.5 is an error in data,
    // although SetKeys clamps such a time when code passes it.
    const char* gradients[] = {
        R"({"colors": [["#ff00", 0]]})",  R"({"colors": [["#ff00zz", 0]]})", R"({"colors": [["#ff0000", 1.5]]})",
        R"({"alphas": [[1]]})",           R"({"mode": "Smooth"})",            R"({"colours": []})",
    };
    for (const char* text : gradients) {
        DecodeContext ctx;
        Gradient out;
        EXPECT_FALSE(DecodeField(text, out, ctx)) << text;
        EXPECT_TRUE(ctx.Failed()) << text;
    }
}

}  // namespace
