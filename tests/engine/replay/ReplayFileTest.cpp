/*
 * Checks that a recording survives being turned into bytes and back, and that damaged input is
 * refused with a readable reason. Record fills the inherited recorder, and the tests pass its
 * Snapshot through Encode and Decode in memory, or through Save and Load on disk. Failures come
 * back as a false result plus a one-line error text.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ReplayTestScene.h"
#include "engine/replay/ReplayFile.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

class ReplayFileTest : public replaytest::ReplayScene {
protected:
    void Record() {
        Mesh* m = panel->GetComponent<MeshHolder>()->GetMesh();
        for (int f = 0; f < 40; ++f) {
            Move(f);
            // The dent comes halfway, so the recording holds frames both with and without it.
            // MarkChanged has to follow the direct edit of the vertices, since writing into the
            // array announces nothing by itself.
            if (f == 20) {
                m->Vertices[1] += Vec3(0.1f, 0.2f, -0.3f);
                m->MarkChanged();
            }
            Sample();
        }
    }
};

TEST_F(ReplayFileTest, ReadsBackWhatWasWritten) {
    Record();
    ReplayBuffer saved = recorder.Snapshot();
    std::string error;
    auto back = ReplayFile::Decode(ReplayFile::Encode(saved), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->Frames.size(), saved.Frames.size());
    EXPECT_EQ(back->SceneName, saved.SceneName);
    // The first frame, the last one before the dent at 20, and the end of the recording.
    for (size_t f : {0u, 19u, 39u}) {
        auto a = saved.StateAt(f), b = back->StateAt(f);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_TRUE(replaytest::SameBits(a[i].Pose, b[i].Pose)) << "frame " << f << " slot " << i;
            EXPECT_TRUE(a[i].Look == b[i].Look);
        }
    }
    // The dented panel's vertices before the first frame are the undented ones.
    int32_t slot = recorder.SlotOf(panel);
    ASSERT_TRUE(back->BaseMeshes.count(slot));
    EXPECT_EQ(back->BaseMeshes.at(slot).first, replaytest::Quad()->Vertices);
}

TEST_F(ReplayFileTest, RefusesDamagedFilesWithAReason) {
    Record();
    const std::string good = ReplayFile::Encode(recorder.Snapshot());
    auto withChecksum = [](std::string s) {
        // Recomputes the checksum, so only the content check can catch what was changed.
        uint64_t h = 1469598103934665603ull;
        // The sum covers everything from byte 28 on and is stored in the 8 bytes just before, at
        // 20 to 27.
        for (size_t i = 28; i < s.size(); ++i) {
            // Without the cast, a byte of 0x80 or more could be sign-extended and disturb the
            // upper bits of the sum as well.
            h ^= static_cast<unsigned char>(s[i]);
            h *= 1099511628211ull;
        }
        std::memcpy(s.data() + 20, &h, 8);
        return s;
    };
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    std::string newer = good;
    // The version sits at byte 8, outside the summed range, so this change leaves the checksum
    // valid and must be caught by the version check.
    newer[8] = 9;
    std::string hugeCount = good;
    uint32_t big = 0x7fffffff;
    // The content opens with a 4-byte field and the scene name, so the slot count follows at 28 +
    // 4 + the name's length.
    std::memcpy(hugeCount.data() + 28 + 4 + recorder.Buffer().SceneName.size(), &big, 4);  // the slot count
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"another file", "PNG\x0d\x0a and more bytes than a header", "not a replay"},
        {"cut short", good.substr(0, good.size() - 7), "cut short"},
        {"one bit flipped", flipped, "checksum"},
        {"a newer version", newer, "version 9"},
        {"a count larger than the file", withChecksum(hugeCount), "count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReplayFile::Decode(c.bytes, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST_F(ReplayFileTest, SavesToAFileAndRefusesOneTooLarge) {
    Record();
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testsupport::TempDir("replayfile"));
    std::string error;
    ASSERT_TRUE(ReplayFile::Save(recorder.Snapshot(), (dir / "a.wpreplay").string(), error)) << error;
    // The .part file must be gone once Save reports success.
    EXPECT_FALSE(fs::exists(dir / "a.wpreplay.part"));
    EXPECT_TRUE(ReplayFile::Load((dir / "a.wpreplay").string(), error)) << error;

    std::ofstream((dir / "big.wpreplay").string()).close();
    // One byte over the limit, reached by resizing an empty file, so the test need not write the
    // content itself.
    fs::resize_file(dir / "big.wpreplay", ReplayFile::MaxBytes + 1);
    EXPECT_FALSE(ReplayFile::Load((dir / "big.wpreplay").string(), error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
    EXPECT_FALSE(ReplayFile::Load((dir / "missing.wpreplay").string(), error));
}

}  // namespace
