/*
 * Turns asset keys into meshes, materials, textures and audio clips, and hands one loader per kind
 * to AssetDatabase. A mesh, texture or clip key goes to the procedural makers first; if they give
 * nothing, IsSafeAssetKey must accept it before it forms a file path. Materials come from JSON
 * files alone. Failures travel back as text in the Result.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/FileRead.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/types/EngineTypes.h"
#include "engine/types/GltfMesh.h"
#include "engine/types/MaterialFile.h"
#include "engine/types/ProceduralAssets.h"
#include "engine/types/TypesInternal.h"

namespace engine::types {
namespace {

Failure UnsafeKey(const std::string& kind, const std::string& key) {
    return Fail(kind + " \"" + key + "\": the key must be a relative path inside the assets folder");
}

// "materials/Glass" gives "Glass"; a key without a slash comes back whole.
std::string LastSegment(const std::string& key) {
    size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// The procedural lookup precedes the key check, so a procedural key need not be a valid path and
// wins over a file of the same key. On disk .gltf is tried before .glb.
Result<std::shared_ptr<Mesh>> LoadMesh(const AssetRequest& r) {
    if (auto m = ProceduralMeshes::Make(r.Key)) return m;
    if (!IsSafeAssetKey(r.Key)) return UnsafeKey("mesh", r.Key);
    for (const char* ext : {".gltf", ".glb"})
        if (std::filesystem::exists(r.Path(ext))) return LoadGltfMesh(r.Path(ext), r.Label(ext));
    return Fail("mesh \"" + r.Key + "\": no procedural mesh of that key and no " + r.Label(".gltf") + " or .glb");
}

Result<std::shared_ptr<Material>> LoadMaterial(const AssetRequest& r) {
    if (!IsSafeAssetKey(r.Key)) return UnsafeKey("material", r.Key);
    auto json = SceneLoader::ReadJson(r.Path(".json"), r.Label(".json"));
    if (!json) return Fail(json.Error());
    return MaterialFromJson(json.Value(), LastSegment(r.Key), r.Label(".json"));
}

Result<std::shared_ptr<Texture>> LoadTexture(const AssetRequest& r) {
    if (auto t = ProceduralTextures::Make(r.Key)) return t;
    if (!IsSafeAssetKey(r.Key)) return UnsafeKey("texture", r.Key);
    RenderStatus status;
    auto t = Texture::Load(r.Path(".png"), &status);
    if (!t) return Fail("texture " + r.Label(".png") + ": " + (status.Error.empty() ? "cannot read" : status.Error));
    // The whole key becomes the name here, while materials and file clips are named by its last
    // segment.
    t->Name = r.Key;
    return t;
}

// The top byte is made unsigned before the shift, because 0x80 or more moved up by 24 bits does
// not fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// 16-bit PCM or 32-bit float WAV, mono or stereo.
Result<std::shared_ptr<AudioClip>> ReadWav(const std::string& path, const std::string& label, const std::string& name) {
    auto file = ReadWholeFile(path, limits::MediaBytes);
    if (!file.Ok()) return Fail("clip " + label + ": the file " + file.Error);
    std::vector<uint8_t> d(file.Data.begin(), file.Data.end());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return Fail("clip " + label + ": not a RIFF WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* samples = nullptr;
    size_t bytes = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
        uint32_t size = U32(d.data() + at + 4);
        const uint8_t* body = d.data() + at + 8;
        // A chunk that claims more than the file holds is cut to what is left: in a 100-byte file
        // a chunk at 36 gets at most 56 bytes. This keeps the reads below inside the buffer.
        if (at + 8 + size > d.size()) size = static_cast<uint32_t>(d.size() - at - 8);
        if (std::memcmp(d.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(d.data() + at, "data", 4) == 0) {
            samples = body;
            bytes = size;
        }
        // RIFF chunks are padded to an even length, and the pad byte is not counted in size: a
        // size of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    std::vector<float> out;
    if (format == 1 && bits == 16) {
        // Maps -32768 to -1.0 and 32767 to just under 1.0. An odd last byte is dropped.
        for (size_t i = 0; i + 1 < bytes; i += 2) out.push_back(static_cast<int16_t>(U16(samples + i)) / 32768.0f);
    } else if (format == 3 && bits == 32) {
        out.resize(bytes / 4);
        if (!out.empty()) std::memcpy(out.data(), samples, out.size() * 4);
    } else {
        return Fail("clip " + label + ": only 16-bit PCM and 32-bit float WAV files are read");
    }
    // Must come before the division by channels below. A missing data chunk gets this far without
    // harm, since bytes is then 0 and nothing was read through samples.
    if (!samples || (channels != 1 && channels != 2) || rate <= 0)
        return Fail("clip " + label + ": needs 1 or 2 channels, a sample rate and a data chunk");
    // Drops an incomplete last frame: 5 stereo samples become 4.
    out.resize(out.size() / channels * channels);
    auto clip = AudioClip::FromSamples(std::move(out), channels, rate, name);
    if (!clip) return Fail("clip " + label + ": unusable sample data");
    return clip;
}

Result<std::shared_ptr<AudioClip>> LoadClip(const AssetRequest& r) {
    if (auto c = ProceduralClips::Make(r.Key)) return c;
    if (!IsSafeAssetKey(r.Key)) return UnsafeKey("clip", r.Key);
    if (std::filesystem::exists(r.Path(".wav"))) return ReadWav(r.Path(".wav"), r.Label(".wav"), LastSegment(r.Key));
    return Fail("clip \"" + r.Key + "\": no registered clip of that key and no " + r.Label(".wav"));
}

}  // namespace

void RegisterAssetKinds() {
    AssetDatabase::RegisterKind<Mesh>("mesh", &LoadMesh);
    AssetDatabase::RegisterKind<Material>("material", &LoadMaterial);
    AssetDatabase::RegisterKind<Texture>("texture", &LoadTexture);
    AssetDatabase::RegisterKind<AudioClip>("clip", &LoadClip);
}

}  // namespace engine::types
