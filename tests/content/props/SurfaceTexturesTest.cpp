/*
 * Generates each surface texture and checks its pixels against what its kind needs. The key's name
 * decides the kind: normal maps must hold unit vectors in linear data, decals need both clear and
 * solid areas, and the rest must be sRGB colour that is not flat. A second test compares edge
 * columns to see that ground textures repeat without a seam.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "content/meshes/SurfaceTextures.h"
#include "engine/types/ProceduralAssets.h"

namespace {

// Both values are on a 0 to 1 scale; spread is the standard deviation.
struct Stats {
    double mean = 0, spread = 0;
};

// Luma statistics of one channel mix over the whole image.
Stats Luma(const engine::Texture& t) {
    double s = 0, s2 = 0;
    const auto& px = t.Pixels();
    const size_t n = px.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        double v = (0.2126 * px[i * 4] + 0.7152 * px[i * 4 + 1] + 0.0722 * px[i * 4 + 2]) / 255.0;
        s += v, s2 += v * v;
    }
    // Spread is the root of the mean square less the squared mean. Half the pixels at 0.2 and half
    // at 0.6 give sqrt(0.2 - 0.16) = 0.2. The max keeps rounding on an even image from putting a
    // negative number under the root.
    return {s / n, std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n)))};
}

// Mean difference between two columns (x wraps), 0..255.
double ColumnGap(const engine::Texture& t, int a, int b) {
    // Alpha is left out; only the three colour channels are compared.
    double d = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int c = 0; c < 3; ++c)
            d += std::abs(int(t.Pixels()[(y * t.Width() + a) * 4 + c]) - int(t.Pixels()[(y * t.Width() + b) * 4 + c]));
    return d / (t.Height() * 3);
}

bool IsNormalMap(const std::string& key) { return key.find("Normal") != std::string::npos; }
bool IsDecal(const std::string& key) { return key.find("Decal") != std::string::npos; }

TEST(SurfaceTextures, ColourNormalAndDecalTexturesAreWhatTheirShadersExpect) {
    content::SurfaceTextures::Register();
    for (const std::string& key : content::SurfaceTextures::Keys()) {
        SCOPED_TRACE(key);
        auto t = engine::ProceduralTextures::Make(key);
        ASSERT_TRUE(t);
        ASSERT_GT(t->Width(), 0);
        const auto& px = t->Pixels();
        if (IsNormalMap(key)) {
            // Linear data, unit vectors leaning out of the surface, and real relief.
            EXPECT_FALSE(t->Srgb);
            double tilt = 0;
            for (size_t i = 0; i < px.size(); i += 4) {
                // Maps a byte of 0 to -1 and 255 to 1. No byte gives exactly 0 (128 gives 0.004),
                // so the length check below needs some slack.
                float x = px[i] / 127.5f - 1, y = px[i + 1] / 127.5f - 1, z = px[i + 2] / 127.5f - 1;
                ASSERT_GT(z, 0.2f);
                ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0f, 0.03f);
                tilt += std::sqrt(x * x + y * y);
            }
            EXPECT_GT(tilt / (px.size() / 4), 0.03) << "a flat normal map";
        } else if (IsDecal(key)) {
            EXPECT_TRUE(t->Srgb);
            int clear = 0, solid = 0;
            // Starts at 3 to read alpha only. Values from 10 to 150 count as neither clear nor
            // solid, so soft edges do not matter.
            for (size_t i = 3; i < px.size(); i += 4) clear += px[i] < 10, solid += px[i] > 150;
            EXPECT_GT(clear, 1000) << "a decal needs see-through parts";
            EXPECT_GT(solid, 500) << "a decal needs a mark";
        } else {
            EXPECT_TRUE(t->Srgb) << "colour data is sRGB";
            Stats l = Luma(*t);
            // Measured against the mean, so dark textures are not penalised: a mean of 0.5 needs a
            // spread above 0.02.
            EXPECT_GT(l.spread / l.mean, 0.04) << "a flat colour";
        }
    }
}

// Ground repeats across a map: the last column must run on into the first as any two
// neighbouring columns do, or every tile shows a seam.
TEST(SurfaceTextures, GroundTexturesTileWithoutSeams) {
    for (auto make : {&content::SurfaceTextures::Asphalt, &content::SurfaceTextures::Grass,
                      &content::SurfaceTextures::Sand, &content::SurfaceTextures::Dirt,
                      &content::SurfaceTextures::Gravel, &content::SurfaceTextures::Concrete}) {
        auto t = make();
        SCOPED_TRACE(t->Name);
        int w = t->Width();
        double seam = ColumnGap(*t, w - 1, 0), inside = (ColumnGap(*t, w / 2 - 1, w / 2) + ColumnGap(*t, w / 4, w / 4 + 1)) / 2;
        // If inner neighbours differ by 5 on average, the seam may reach 10. The fixed 2 keeps a
        // very smooth texture from failing over tiny differences.
        EXPECT_LT(seam, inside * 1.6 + 2.0);
    }
}

}  // namespace
