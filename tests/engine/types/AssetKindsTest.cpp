// The asset kinds: material files, meshes (code first, then glTF), textures and clips, and the
// keys they accept.
#include <cstring>

#include "TypesFixture.h"
#include "engine/render/Material.h"
#include "engine/types/ProceduralAssets.h"

namespace {

using engine::AssetDatabase;

class AssetKindsTest : public typestest::TypesFixture {};

TEST_F(AssetKindsTest, MaterialFileSetsShaderColoursFloatsAndTextures) {
    // A code-made texture spares the test an image file, and its width of 2 identifies it through
    // the material later.
    engine::ProceduralTextures::Register("textures/Test/Grey", [] { return engine::Texture::Solid(2, 2, 128, 128, 128); });
    // The "// what" entry acts as a note inside the file: it is accepted, while a plain unknown
    // key such as "colour" is an error in the next test.
    Write("materials/Lamp.json", R"({
        "// what": "a lamp lens",
        "shader": "Transparent", "twoSided": true, "renderQueue": 3100,
        "colors": {"_Color": "#ff000080", "_EmissionColor": [4, 0.5, 0.2]},
        "floats": {"_Metallic": 0.1, "_Glossiness": 0.9},
        "textures": {"_MainTex": {"asset": "textures/Test/Grey", "offset": [0.5, 0], "scale": [4, 2]}}})");
    auto res = AssetDatabase::Load<engine::Material>("materials/Lamp");
    ASSERT_TRUE(res.Ok()) << res.Error();
    const engine::Material& m = *res.Value();
    EXPECT_EQ(m.Name, "Lamp");
    EXPECT_EQ(m.Shader(), engine::ShaderKind::Transparent);
    EXPECT_EQ(m.RenderQueue, 3100);
    EXPECT_TRUE(m.TwoSided);
    EXPECT_TRUE(m.IsTransparent());
    // The fourth byte of #ff000080 is alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m.GetMainColor().a, 128 / 255.0f, 1e-3);
    // Colours given as arrays are not clamped to 1, which lets an emission be brighter than white.
    EXPECT_FLOAT_EQ(m.GetColor("_EmissionColor").r, 4);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.9f);
    ASSERT_TRUE(m.MainTexture());
    EXPECT_EQ(m.MainTexture()->Width(), 2);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), engine::Vec2(4, 2));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), engine::Vec2(0.5f, 0));
    // Cached: every renderer naming it shares one material.
    EXPECT_EQ(AssetDatabase::Load<engine::Material>("materials/Lamp").Value(), res.Value());
}

TEST_F(AssetKindsTest, BadMaterialFilesFailWithFileAndKeyNamed) {
    struct Bad {
        const char* Text;
        const char* Message;
    };
    // Messages are matched as substrings and lead with the file and the path to the key, as in
    // "colors._Color". The missing texture is the exception: there the expected text names the
    // texture's own file.
    const Bad cases[] = {
        {R"({"shader": "Chrome"})", "materials/Bad.json: shader: unknown shader \"Chrome\""},
        {R"({"colour": {}})", "materials/Bad.json: colour: unknown key"},
        {R"({"colors": {"_Color": 7}})", "materials/Bad.json: colors._Color:"},
        {R"({"floats": {"_Metallic": "high"}})", "materials/Bad.json: floats._Metallic: expected number"},
        {R"({"textures": {"_MainTex": {"asset": "textures/Missing"}}})", "textures/Missing.png"},
        {R"({"colors": )", "materials/Bad.json"},
        {R"([1, 2])", "materials/Bad.json: expected object"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.Text);
        // The cases reuse one key, so the cache is emptied to make each load read the newly
        // written text.
        AssetDatabase::ClearCache();
        Write("materials/Bad.json", b.Text);
        auto res = AssetDatabase::Load<engine::Material>("materials/Bad");
        ASSERT_FALSE(res.Ok());
        EXPECT_NE(res.Error().find(b.Message), std::string::npos) << res.Error();
    }
    auto missing = AssetDatabase::Load<engine::Material>("materials/Nothing");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().find("materials/Nothing.json"), std::string::npos) << missing.Error();
}

TEST_F(AssetKindsTest, KeysThatLeaveTheAssetsFolderAreRefused) {
    // Refused are steps to the parent or current folder, absolute paths, doubled slashes,
    // backslashes and drive letters. The second list shows that a dot within a name, as in
    // "a.b/c", is fine.
    for (const char* key : {"../secret", "materials/../../x", "/etc/passwd", "materials//Red", "a\\b", "c:/x", "./x", ""})
        EXPECT_FALSE(engine::IsSafeAssetKey(key)) << key;
    for (const char* key : {"materials/Red", "meshes/Hatchback/Body", "x", "a.b/c"})
        EXPECT_TRUE(engine::IsSafeAssetKey(key)) << key;

    // A valid file lies exactly where the key below would lead, so the load can fail only because
    // of the key and not because nothing is there.
    Write("secret.json", R"({"shader": "Unlit"})");
    auto res = AssetDatabase::Load<engine::Material>("materials/../secret");
    ASSERT_FALSE(res.Ok());
    EXPECT_NE(res.Error().find("inside the assets folder"), std::string::npos) << res.Error();
    // The same rule is checked for the other asset kinds, as each is loaded through its own type.
    EXPECT_FALSE(AssetDatabase::Load<engine::Mesh>("../meshes/x").Ok());
    EXPECT_FALSE(AssetDatabase::Load<engine::Texture>("/tmp/x").Ok());
    EXPECT_FALSE(AssetDatabase::Load<engine::AudioClip>("../x").Ok());
}

// Turns each group of three bytes into four characters and pads a short last group with '='. The
// 44-byte buffer below makes 14 full groups and one of two bytes, so 60 characters ending in a
// single '='.
std::string Base64(const std::vector<uint8_t>& d) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < d.size(); i += 3) {
        // Packs up to three bytes into 24 bits, with missing ones as zero. Bytes 1, 2, 3 give
        // 0x010203, which splits into 0, 16, 8, 3 and so "AQID".
        uint32_t v = d[i] << 16 | (i + 1 < d.size() ? d[i + 1] << 8 : 0) | (i + 2 < d.size() ? d[i + 2] : 0);
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < d.size() ? t[(v >> 6) & 63] : '=';
        out += i + 2 < d.size() ? t[v & 63] : '=';
    }
    return out;
}

TEST_F(AssetKindsTest, MeshComesFromCodeFirstThenFromAGltfFile) {
    // One triangle facing the file's +Z (counter-clockwise seen from +Z), moved 2 m up by its node.
    float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The fourth index is padding: it brings the buffer to 36 + 8 = 44 bytes, the declared
    // byteLength, while the accessor reads three indices.
    uint16_t idx[] = {0, 1, 2, 0};
    std::vector<uint8_t> buf(sizeof pos + sizeof idx);
    std::memcpy(buf.data(), pos, sizeof pos);
    std::memcpy(buf.data() + sizeof pos, idx, sizeof idx);
    // The positions fill bytes 0 to 35 (nine floats of 4 bytes), so the index view starts at 36
    // and covers 6 bytes.
    Write("meshes/Tri.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "translation": [0, 2, 0]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
                                    Base64(buf) + R"("}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})");
    auto res = AssetDatabase::Load<engine::Mesh>("meshes/Tri");
    ASSERT_TRUE(res.Ok()) << res.Error();
    const engine::Mesh& m = *res.Value();
    ASSERT_EQ(m.Vertices.size(), 3u);
    ASSERT_EQ(m.SubMeshes.size(), 1u);
    // The file's (1, 0, 0) is raised to y = 2 by the node's translation, then mirrored in X.
    EXPECT_EQ(m.Vertices[1], engine::Vec3(-1, 2, 0));  // the file's +X is its left: our -X
    // Still facing +Z after the mirror: the normals point at the model's front.
    EXPECT_NEAR(m.Normals[0].z, 1, 1e-5);
    // The raised triangle spans y from 2 to 3, hence a centre at 2.5.
    EXPECT_NEAR(m.LocalBounds().Center.y, 2.5f, 1e-5);

    // A maker for the same key wins over the file.
    AssetDatabase::ClearCache();
    // Registered only after the cache is cleared, since the mesh already loaded from the file
    // would otherwise answer for this key.
    engine::ProceduralMeshes::Register("meshes/Tri", [] {
        auto made = std::make_shared<engine::Mesh>();
        made->Name = "made";
        return made;
    });
    EXPECT_EQ(AssetDatabase::Load<engine::Mesh>("meshes/Tri").Value()->Name, "made");
    // Removed again so that later loads of this key do not meet the maker.
    engine::ProceduralMeshes::Unregister("meshes/Tri");

    auto missing = AssetDatabase::Load<engine::Mesh>("meshes/Nope");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().find("meshes/Nope.gltf"), std::string::npos) << missing.Error();
    // The text stops inside an array, so this is a parse error, and it must still name the file.
    Write("meshes/Broken.gltf", R"({"asset": {"version": "2.0"}, "meshes": [)");
    auto broken = AssetDatabase::Load<engine::Mesh>("meshes/Broken");
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().find("meshes/Broken.gltf"), std::string::npos) << broken.Error();
}

TEST_F(AssetKindsTest, ClipsComeFromTheRegistryOrAWavFile) {
    engine::ProceduralClips::Register("sounds/Test/Tone", [] {
        // 4800 mono samples at 48000 per second last 0.1 s.
        return engine::AudioClip::FromSamples(std::vector<float>(4800, 0.1f), 1, 48000, "Tone");
    });
    auto made = AssetDatabase::Load<engine::AudioClip>("sounds/Test/Tone");
    ASSERT_TRUE(made.Ok()) << made.Error();
    EXPECT_NEAR(made.Value()->Length(), 0.1f, 1e-6);

    // 16-bit stereo, 4 frames at 8 kHz.
    std::string wav = "RIFF";
    // WAV numbers are little-endian, so the lowest byte goes first: 16 becomes 10 00 00 00 in hex.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 255); };
    auto u16 = [&](uint16_t v) { wav += static_cast<char>(v & 255); wav += static_cast<char>(v >> 8); };
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then 16 of samples.
    u32(36 + 16);
    wav += "WAVEfmt ";
    // Plain PCM with two channels: a frame takes 2 x 2 = 4 bytes, which gives 8000 * 4 bytes per
    // second.
    u32(16), u16(1), u16(2), u32(8000), u32(8000 * 4), u16(4), u16(16);
    wav += "data";
    u32(16);
    // Eight interleaved values make four left and right pairs, 16 bytes in total, matching the
    // data size written above.
    for (int16_t s : {16384, -16384, 0, 0, 8192, 8192, -32768, 32767}) u16(static_cast<uint16_t>(s));
    Write("sounds/Click.wav", wav);
    auto file = AssetDatabase::Load<engine::AudioClip>("sounds/Click");
    ASSERT_TRUE(file.Ok()) << file.Error();
    EXPECT_EQ(file.Value()->Channels(), 2);
    EXPECT_EQ(file.Value()->SampleRate(), 8000);
    EXPECT_EQ(file.Value()->Frames(), 4u);
    // Samples are scaled by 32768: 16384 reads as 0.5, and -32768, the left sample of the last
    // frame, reads as exactly -1.
    EXPECT_FLOAT_EQ(file.Value()->Samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(file.Value()->Samples()[6], -1.0f);

    // The header is well formed but no format or data chunk follows, so the load must fail rather
    // than give an empty clip.
    Write("sounds/Noise.wav", "RIFFxxxxWAVEjunk");
    EXPECT_FALSE(AssetDatabase::Load<engine::AudioClip>("sounds/Noise").Ok());
    auto missing = AssetDatabase::Load<engine::AudioClip>("sounds/None");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().find("sounds/None.wav"), std::string::npos);
}

}  // namespace
